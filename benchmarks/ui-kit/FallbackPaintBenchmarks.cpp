// The first paint of a preset name whose 40 letters DM Sans lacks, as the header's field paints it,
// with 0, 100 and 300 extra installed families: the time the message loop stands still when the
// window shows such a name. Goal: under 50 ms at 300 families, and flat as families are added.
// Two cases: letters of CJK Extension B, which no installed face has (covered:0), and CJK letters
// WenQuanYi Micro Hei has (covered:1); the fixture checks both against fontconfig's listing.
//
// Each iteration is a first paint: the letters were never drawn before in the process (each
// iteration takes the next 40), the kept answers are forgotten and the field gets freshly wrapped
// typefaces, all outside the timed part. What stays warm is what a running editor has warm:
// fontconfig's configuration (loaded by the fixture, as a host's toolkit loads it; FontconfigStart
// measures that load), DM Sans, and a face the fallback opened earlier in the process, which stays
// open: the counter process_first_ms gives the first such paint of the process, opening included,
// and process_first_rss_kb what it added to the process's resident memory (for the covered case, the
// face of the collection opened and 40 of its glyphs read).
//
// The extra families are renamed copies of DejaVu Sans in a private folder, one subfolder per step,
// handed to fontconfig (the fallback's finder) and to the framework's font list (which takes no
// part in the fallback, but is what the framework itself walks). The framework's list cannot drop a
// folder, so the counts run in ascending order, as they are registered; a count below the one
// installed is skipped with an error. Runs without a display.

#include "FontTables.h"

#include <EmbeddedResources.h>
#include <FallbackTypeface.h>
#include <PresetField.h>
#include <SystemFace.h>
#include <SystemFaces.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>

#if JUCE_LINUX || JUCE_BSD
 #include "FontconfigListing.h"

 #include <fontconfig/fontconfig.h>
 #include <unistd.h>

namespace
{
constexpr int lettersPerName = 40;

//==============================================================================
/** Letters never drawn before in this process, all of them in some installed face or none of them. */
class Letters
{
public:
    Letters (juce::juce_wchar firstToUse, juce::juce_wchar lastToUse, bool inSomeFaceToUse)
        : next (firstToUse), last (lastToUse), inSomeFace (inSomeFaceToUse)
    {
    }

    /** The next name of 40 distinct letters, empty when the block has run out. */
    juce::String nextName()
    {
        juce::String name;

        for (auto n = 0; n < lettersPerName && next <= last; ++next)
            if (fontconfigLists (next) == inSomeFace)
            {
                name += juce::String::charToString (next);
                ++n;
            }

        return name.length() == lettersPerName ? name : juce::String();
    }

private:
    juce::juce_wchar next, last;
    const bool inSomeFace;
};

//==============================================================================
/** Renamed copies of one installed font, installed in ascending steps. */
class ExtraFamilies
{
public:
    static ExtraFamilies& instance()
    {
        static ExtraFamilies families;
        return families;
    }

    ~ExtraFamilies()
    {
        // fontconfig wrote a cache file for each folder into the user's cache: leave nothing behind.
        for (const auto& folder : folders)
            FcDirCacheUnlink (reinterpret_cast<const FcChar8*> (folder.getFullPathName().toRawUTF8()), FcConfigGetCurrent());

        root.deleteRecursively();
    }

    /** Installs copies until there are `count`; an error message when that cannot be done. */
    juce::String ensure (int count)
    {
        if (count < installed)
            return "families cannot be uninstalled: run the counts in ascending order";

        if (count == installed)
            return {};

        juce::MemoryBlock original;
        if (! source.loadFileAsData (original))
            return "no " + source.getFullPathName() + " (scripts/install-deps.sh installs it)";

        const auto folder = root.getChildFile ("copies-" + juce::String (installed) + "-" + juce::String (count - 1));
        folder.createDirectory();

        for (auto i = installed; i < count; ++i)
        {
            auto copy = original;
            if (! fonttables::renameFamily (copy, tagOf (i)) || ! folder.getChildFile (tagOf (i) + ".ttf").replaceWithData (copy.getData(), copy.getSize()))
                return "cannot make the renamed copy " + tagOf (i);
        }

        const auto path = folder.getFullPathName();
        if (FcConfigAppFontAddDir (nullptr, reinterpret_cast<const FcChar8*> (path.toRawUTF8())) != FcTrue)
            return "fontconfig refused " + path;

        juce::Typeface::scanFolderForFonts (folder);
        folders.add (folder);
        installed = count;

        if (! isOneFamily (tagOf (count - 1)))
            return "fontconfig does not list the copy " + tagOf (count - 1) + " as a family of its own";

        return {};
    }

private:
    ExtraFamilies()
    {
        root.createDirectory();
    }

    static juce::String tagOf (int copy)
    {
        return "Copy" + juce::String (copy).paddedLeft ('0', 4);
    }

    /** Whether exactly one installed face has a family name starting with the tag (the padding follows it). */
    static bool isOneFamily (const juce::String& tag)
    {
        auto* pattern = FcPatternCreate();
        auto* objects = FcObjectSetBuild (FC_FAMILY, nullptr);
        auto* fonts = FcFontList (nullptr, pattern, objects);
        auto matches = 0;

        for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i)
        {
            FcChar8* family = nullptr;
            if (FcPatternGetString (fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch
                && juce::String::fromUTF8 (reinterpret_cast<const char*> (family)).startsWith (tag))
                ++matches;
        }

        if (fonts != nullptr)
            FcFontSetDestroy (fonts);

        FcObjectSetDestroy (objects);
        FcPatternDestroy (pattern);
        return matches == 1;
    }

    const juce::File source { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" };
    const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("keelmark-families", {}, false) };
    juce::Array<juce::File> folders;
    int installed = 0;
};

//==============================================================================
/** DM Sans as the editor loads it once; each paint wraps it afresh. */
const tindra::Fonts& editorFonts()
{
    static const tindra::Fonts fonts = tindra::embeddedFonts();
    return fonts;
}

/** The em of an embedded typeface, as the editor's wrapping reads it from the font's file. */
float emToHeightOf (const char* fileName)
{
    int size = 0;
    const auto* data = tindra::embeddedResource (fileName, size);
    return tindra::SystemFace::emToHeightOf (data, (size_t) size);
}

void startFramework()
{
    // DM Sans first: loading it makes the framework's list of what it deletes at shutdown, a static
    // that must outlive this one, whose end walks that list.
    editorFonts();
    static juce::ScopedJuceInitialiser_GUI framework;
}

/** The header's preset field with fresh fallback typefaces, as the editor places it, and its target. */
struct FreshField
{
    explicit FreshField (const juce::String& name)
    {
        field.setBounds (0, 0, 216, 28);
        field.preset = name;
        field.origin = "USER";
    }

    void paint()
    {
        juce::Graphics g (image);
        static_cast<juce::Component&> (field).paint (g);
    }

    tindra::Fonts fonts { tindra::FallbackTypeface::wrap (tindra::FallbackTypeface::unwrap (editorFonts().regular), emToHeightOf ("DMSans-Regular.ttf")),
        tindra::FallbackTypeface::wrap (tindra::FallbackTypeface::unwrap (editorFonts().bold), emToHeightOf ("DMSans-Bold.ttf")) };
    tindra::PresetField field { fonts };
    juce::Image image { juce::Image::ARGB, 216, 28, true };
};

/** The letters of each case: CJK Extension B, which no installed face has, and the CJK block,
    which WenQuanYi Micro Hei has (scripts/install-deps.sh installs it). */
Letters& lettersOf (bool inSomeFace)
{
    static Letters none { 0x20000, 0x2a6df, false };
    static Letters some { 0x4e00, 0x9fff, true };
    return inSomeFace ? some : none;
}

/** The process's resident memory, in kB. */
double residentKilobytes()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }

    return (double) resident * (double) ::sysconf (_SC_PAGESIZE) / 1024.0;
}

double paintMilliseconds (const juce::String& name)
{
    tindra::systemfaces::forgetAnswers();
    FreshField f (name);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    f.paint();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

//==============================================================================
// Arguments: the extra families, and whether an installed face has the letters (1) or none (0).
void FallbackFirstPaint (benchmark::State& state)
{
    startFramework();
    FcInit();

    // A field that has painted before: DM Sans's own letters and the renderer are warm.
    FreshField ("FACTORY DEFAULT").paint();

    if (const auto error = ExtraFamilies::instance().ensure ((int) state.range (0)); error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    const auto inSomeFace = state.range (1) != 0;
    auto& letters = lettersOf (inSomeFace);
    state.SetLabel (inSomeFace ? "letters an installed face has" : "letters no installed face has");

    // The process's first paint of the case, before anything else here opens the face it needs.
    static bool paintedBefore[2] {};
    if (! std::exchange (paintedBefore[inSomeFace ? 1 : 0], true))
    {
        const auto before = residentKilobytes();
        state.counters["process_first_ms"] = paintMilliseconds (letters.nextName());
        state.counters["process_first_rss_kb"] = residentKilobytes() - before;
    }

    // The fallback must see the case as fontconfig's listing does: a face for these letters, or none.
    const auto probe = letters.nextName();
    if (probe.isEmpty() || (tindra::systemfaces::faceNumberFor (probe[0], true, editorFonts().bold->getName()) != 0) != inSomeFace)
    {
        state.SkipWithError ("the fallback's answer for the letters differs from fontconfig's listing");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto name = letters.nextName();
        if (name.isEmpty())
        {
            state.SkipWithError ("the block has run out of letters");
            break;
        }

        tindra::systemfaces::forgetAnswers();
        auto f = std::make_unique<FreshField> (name);
        state.ResumeTiming();

        f->paint();

        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}

/** What the first look-up costs in a process whose host never loaded fontconfig's configuration. */
void FontconfigStart (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* config = FcInitLoadConfigAndFonts();
        benchmark::DoNotOptimize (config);

        state.PauseTiming();
        FcConfigDestroy (config);
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (FallbackFirstPaint)
    ->ArgNames ({ "families", "covered" })
    ->Args ({ 0, 0 })
    ->Args ({ 0, 1 })
    ->Args ({ 100, 0 })
    ->Args ({ 100, 1 })
    ->Args ({ 300, 0 })
    ->Args ({ 300, 1 })
    ->Iterations (20)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (FontconfigStart)->Iterations (10)->Unit (benchmark::kMillisecond);
#endif
