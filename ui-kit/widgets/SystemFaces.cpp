#include "SystemFaces.h"

#include "SystemFace.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#if KEELMARK_HAS_FONTCONFIG
 #include <fontconfig/fontconfig.h>
#endif

namespace tindra::systemfaces
{
namespace
{
// U+FFFF is a noncharacter: no character map has it, so every face answers it with its box.
constexpr juce::juce_wchar neverMapped = 0xffff;

/** Families tried where fontconfig is missing: each costs a typeface opened, on the thread that draws. */
constexpr int mostFamiliesWalked = 24;

std::atomic<bool> fallbackOn { true };

struct Glyph
{
    juce::Path outline;
    float advance = 0.0f;
};

Glyph glyphOf (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    Glyph g;
    if (glyphs.isEmpty() || offsets.size() < 2)
        return g;

    typeface.getOutlineForGlyph (glyphs.getFirst(), g.outline);
    g.advance = offsets[1];
    return g;
}

/** Where a face is: a file and the face's index in it, or, without fontconfig, a family and style. */
struct Place
{
    juce::String file;
    int index = 0;
    juce::String family, style;

    auto key() const { return std::tie (file, index, family, style); }
};

/** The faces opened so far, numbered from 1 in the order they were first chosen. */
class Faces
{
public:
    int numberOf (const Place& place)
    {
        {
            const std::scoped_lock lock (mutex);
            if (const auto found = numbers.find (place.key()); found != numbers.end())
                return found->second;
        }

        // Opened outside the lock: a font file may take a while. Should two threads open the same
        // face at once, the first to finish keeps its number.
        auto opened = open (place);
        const std::scoped_lock lock (mutex);

        if (const auto found = numbers.find (place.key()); found != numbers.end())
            return found->second;

        if (opened == nullptr)
            return 0;

        faces.push_back (opened);
        const auto number = (int) faces.size();
        numbers.emplace (std::make_tuple (place.file, place.index, place.family, place.style), number);
        return number;
    }

    juce::Typeface::Ptr face (int number)
    {
        const std::scoped_lock lock (mutex);
        return number >= 1 && number <= (int) faces.size() ? faces[(size_t) number - 1] : nullptr;
    }

private:
    static juce::Typeface::Ptr open (const Place& place)
    {
        if (place.file.isNotEmpty())
            return SystemFace::open (juce::File (place.file), place.index);

        return juce::Font (place.family, place.style, 12.0f).getTypefacePtr();
    }

    std::mutex mutex;
    std::vector<juce::Typeface::Ptr> faces;
    std::map<std::tuple<juce::String, int, juce::String, juce::String>, int> numbers;
};

Faces& faces()
{
    static Faces instance;
    return instance;
}

//==============================================================================
/** The framework's way to a face by family: the installed families in turn, at most a few. */
class FamilyWalk
{
public:
    std::optional<Place> find (juce::juce_wchar character, bool bold)
    {
        const std::scoped_lock lock (mutex);

        if (families.isEmpty())
            families = candidateFamilies();

        for (const auto& family : families)
        {
            const auto style = styleFor (family, bold);

            if (auto candidate = juce::Font (family, style, 12.0f).getTypefacePtr(); candidate != nullptr && hasGlyph (*candidate, character))
                return Place { {}, 0, family, style };
        }

        return std::nullopt;
    }

private:
    static juce::StringArray candidateFamilies()
    {
        juce::StringArray names;
        const auto defaultSans = juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain).getTypefacePtr();

        if (defaultSans != nullptr)
            names.add (defaultSans->getName());

        for (const auto& name : juce::Font::findAllTypefaceNames())
        {
            if (names.size() >= mostFamiliesWalked)
                break;

            names.addIfNotAlreadyThere (name);
        }

        return names;
    }

    /** The style of a family closest to the weight asked for; the framework lists plain styles first. */
    static juce::String styleFor (const juce::String& family, bool bold)
    {
        const auto styles = juce::Font::findAllTypefaceStyles (family);

        if (bold)
        {
            if (styles.contains ("Bold"))
                return "Bold";

            for (const auto& s : styles)
                if (s.containsIgnoreCase ("bold") && ! s.containsIgnoreCase ("italic") && ! s.containsIgnoreCase ("oblique"))
                    return s;
        }

        return styles[0];
    }

    std::mutex mutex;
    juce::StringArray families;
};

//==============================================================================
#if KEELMARK_HAS_FONTCONFIG
/** fontconfig's choice: the installed faces sorted by closeness to the family and weight, the first
    with an outline glyph for the character. fontconfig sorts from its cache, without opening any
    font file; the sorted list and the union of its characters are kept per family and weight, so a
    character costs a look in memory, and one no face has is told at once. */
class Fontconfig
{
public:
    ~Fontconfig() { forget(); }

    bool ready() const { return initialised; }

    std::optional<Place> find (juce::juce_wchar character, bool bold, const juce::String& family)
    {
        const std::scoped_lock lock (mutex);
        const auto& list = sortedFor (bold, family);

        if (list.fonts == nullptr || list.all == nullptr || ! FcCharSetHasChar (list.all, (FcChar32) character))
            return std::nullopt;

        for (int i = 0; i < list.fonts->nfont; ++i)
            if (auto place = placeOf (list.fonts->fonts[i], character))
                return place;

        return std::nullopt;
    }

    void forget()
    {
        const std::scoped_lock lock (mutex);

        for (auto& [key, list] : sorted)
        {
            if (list.fonts != nullptr)
                FcFontSetDestroy (list.fonts);
            if (list.all != nullptr)
                FcCharSetDestroy (list.all);
        }

        sorted.clear();
    }

private:
    struct Sorted
    {
        FcFontSet* fonts = nullptr;
        FcCharSet* all = nullptr;
    };

    const Sorted& sortedFor (bool bold, const juce::String& family)
    {
        const auto key = std::make_pair (bold, family);

        if (const auto found = sorted.find (key); found != sorted.end())
            return found->second;

        auto* pattern = FcPatternCreate();
        FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
        FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger (pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);

        Sorted list;
        FcResult result = FcResultNoMatch;
        list.fonts = FcFontSort (nullptr, pattern, FcFalse, &list.all, &result);
        FcPatternDestroy (pattern);

        return sorted.emplace (key, list).first->second;
    }

    /** The font's file and face when it draws the character with an outline. */
    static std::optional<Place> placeOf (FcPattern* font, juce::juce_wchar character)
    {
        FcCharSet* chars = nullptr;
        FcBool outline = FcFalse;
        FcChar8* file = nullptr;
        int index = 0;

        if (FcPatternGetCharSet (font, FC_CHARSET, 0, &chars) != FcResultMatch || ! FcCharSetHasChar (chars, (FcChar32) character)
            || FcPatternGetBool (font, FC_OUTLINE, 0, &outline) != FcResultMatch || ! outline
            || FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch)
            return std::nullopt;

        FcPatternGetInteger (font, FC_INDEX, 0, &index);
        return Place { juce::String::fromUTF8 (reinterpret_cast<const char*> (file)), index, {}, {} };
    }

    // The process's current configuration, which a host may share: fontconfig keeps it up to date
    // with the font folders.
    const bool initialised = FcInit() == FcTrue;
    std::mutex mutex;
    std::map<std::pair<bool, juce::String>, Sorted> sorted;
};
#endif

//==============================================================================
/** The kept answers: a face number, 0 for none, per character, weight and family. */
class Answers
{
public:
    int numberFor (juce::juce_wchar character, bool bold, const juce::String& family)
    {
        auto key = std::make_tuple (character, bold, family);

        {
            const std::scoped_lock lock (mutex);
            if (const auto found = answers.find (key); found != answers.end())
                return found->second;
        }

        const auto place = find (character, bold, family);
        const auto number = place.has_value() ? faces().numberOf (*place) : 0;

        const std::scoped_lock lock (mutex);
        answers.emplace (std::move (key), number);
        return number;
    }

    void forget()
    {
        {
            const std::scoped_lock lock (mutex);
            answers.clear();
        }
#if KEELMARK_HAS_FONTCONFIG
        fontconfig.forget();
#endif
    }

private:
    std::optional<Place> find (juce::juce_wchar character, bool bold, const juce::String& family)
    {
#if KEELMARK_HAS_FONTCONFIG
        if (fontconfig.ready())
            return fontconfig.find (character, bold, family);
#endif
        juce::ignoreUnused (family);
        return walk.find (character, bold);
    }

    std::mutex mutex;
    std::map<std::tuple<juce::juce_wchar, bool, juce::String>, int> answers;
#if KEELMARK_HAS_FONTCONFIG
    Fontconfig fontconfig;
#endif
    FamilyWalk walk;
};

Answers& answers()
{
    static Answers instance;
    return instance;
}
} // namespace

bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    if (auto* face = dynamic_cast<SystemFace*> (&typeface))
        return face->covers (character);

    // A face without the character hands back its missing-glyph box (the framework loads glyph 0 for
    // any character the face's map lacks), so the box is what the character is compared with.
    const auto g = glyphOf (typeface, character);
    const auto box = glyphOf (typeface, neverMapped);
    return g.advance != box.advance || ! (g.outline == box.outline);
}

int faceNumberFor (juce::juce_wchar character, bool bold, const juce::String& family)
{
    return answers().numberFor (character, bold, family);
}

juce::Typeface::Ptr face (int number)
{
    return faces().face (number);
}

void forgetAnswers()
{
    answers().forget();
}

bool enabled()
{
    return fallbackOn.load();
}

ScopedDisabled::ScopedDisabled()
    : previous (fallbackOn.exchange (false))
{
}

ScopedDisabled::~ScopedDisabled()
{
    fallbackOn.store (previous);
}
} // namespace tindra::systemfaces
