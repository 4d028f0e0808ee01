#include "SystemFaces.h"

#include "BlankCharacters.h"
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

/** The faces opened so far, numbered from 1 in the order they were first chosen. A place that cannot
    be opened (its file gone since fontconfig listed it, or refused by FreeType) is kept as such and
    never tried again. */
class Faces
{
public:
    /** The face's number, opening it the first time; 0 when it cannot be opened. */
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

        auto number = 0;

        if (opened != nullptr)
        {
            faces.push_back (opened);
            number = (int) faces.size();
        }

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
    // 0 for a place that could not be opened.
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
    /** The next family from `next` on whose typeface has the character; `next` moves past it. */
    std::optional<Place> find (juce::juce_wchar character, bool bold, int& next)
    {
        for (const auto& family : familiesFrom (next))
        {
            ++next;
            const auto style = styleFor (family, bold);

            // Opened without the lock: each typeface the framework opens may read a file.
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

    juce::StringArray familiesFrom (int first)
    {
        const std::scoped_lock lock (mutex);

        if (families.isEmpty())
            families = candidateFamilies();

        juce::StringArray rest;
        for (int i = juce::jmax (0, first); i < families.size(); ++i)
            rest.add (families[i]);

        return rest;
    }

    std::mutex mutex;
    juce::StringArray families;
};

//==============================================================================
#if KEELMARK_HAS_FONTCONFIG
/** fontconfig's order: the installed faces sorted by closeness to the family and weight, those with
    an outline glyph for the character in turn. fontconfig sorts from its cache, without opening any
    font file; the sorted list and the union of its characters are kept per family and weight, so a
    character costs a look in memory, and one no face has is told at once. The sort of a family and
    weight runs under this finder's lock, so a second thread asking meanwhile waits for it. */
class Fontconfig
{
public:
    ~Fontconfig() { forget(); }

    bool ready() const { return initialised; }

    /** The next face from `next` on in the order that claims the character; `next` moves past it. */
    std::optional<Place> find (juce::juce_wchar character, bool bold, const juce::String& family, int& next)
    {
        const std::scoped_lock lock (mutex);
        const auto& list = sortedFor (bold, family);

        if (list.fonts == nullptr || list.all == nullptr || ! FcCharSetHasChar (list.all, (FcChar32) character))
            return std::nullopt;

        while (next < list.fonts->nfont)
            if (auto place = placeOf (list.fonts->fonts[next++], character))
                return place;

        return std::nullopt;
    }

    /** Where the installed face of this family and style is, as fontconfig lists it. */
    static std::optional<Place> placeOf (const juce::String& family, const juce::String& style)
    {
        auto* pattern = FcPatternCreate();
        FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));
        FcPatternAddString (pattern, FC_STYLE, reinterpret_cast<const FcChar8*> (style.toRawUTF8()));
        FcPatternAddBool (pattern, FC_OUTLINE, FcTrue);
        auto* objects = FcObjectSetBuild (FC_FILE, FC_INDEX, nullptr);
        auto* fonts = FcFontList (nullptr, pattern, objects);
        std::optional<Place> place;
        FcChar8* file = nullptr;
        int index = 0;

        if (fonts != nullptr && fonts->nfont > 0 && FcPatternGetString (fonts->fonts[0], FC_FILE, 0, &file) == FcResultMatch)
        {
            FcPatternGetInteger (fonts->fonts[0], FC_INDEX, 0, &index);
            place = Place { juce::String::fromUTF8 (reinterpret_cast<const char*> (file)), index, {}, {} };
        }

        if (fonts != nullptr)
            FcFontSetDestroy (fonts);

        FcObjectSetDestroy (objects);
        FcPatternDestroy (pattern);
        return place;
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

    // The process's current configuration, which a host may share. Each sorted list is made once and
    // kept: fonts installed while the host runs are not seen until it starts again.
    const bool initialised = FcInit() == FcTrue;
    std::mutex mutex;
    std::map<std::pair<bool, juce::String>, Sorted> sorted;
};

Fontconfig& fontconfig()
{
    static Fontconfig instance;
    return instance;
}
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

        // The first face in the order that opens and really gives the character's outline.
        auto number = 0;

        for (int next = 0; number == 0;)
        {
            const auto place = find (character, bold, family, next);

            if (! place.has_value())
                break;

            if (const auto candidate = faces().numberOf (*place); candidate != 0 && hasGlyph (*faces().face (candidate), character))
                number = candidate;
        }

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
        fontconfig().forget();
#endif
    }

private:
    std::optional<Place> find (juce::juce_wchar character, bool bold, const juce::String& family, int& next)
    {
#if KEELMARK_HAS_FONTCONFIG
        if (fontconfig().ready())
            return fontconfig().find (character, bold, family, next);
#endif
        juce::ignoreUnused (family);
        return walk.find (character, bold, next);
    }

    std::mutex mutex;
    std::map<std::tuple<juce::juce_wchar, bool, juce::String>, int> answers;
    FamilyWalk walk;
};

Answers& answers()
{
    static Answers instance;
    return instance;
}

//==============================================================================
/** The em of typefaces the framework opened itself, read once per family and style from the file
    fontconfig lists for them: 0 where none is listed. */
class FrameworkEms
{
public:
    float of (const juce::String& family, const juce::String& style)
    {
        const auto key = std::make_pair (family, style);

        {
            const std::scoped_lock lock (mutex);
            if (const auto found = ems.find (key); found != ems.end())
                return found->second;
        }

        auto em = 0.0f;
#if KEELMARK_HAS_FONTCONFIG
        if (fontconfig().ready())
            if (const auto place = Fontconfig::placeOf (family, style))
                if (const auto face = SystemFace::open (juce::File (place->file), place->index))
                    em = static_cast<SystemFace&> (*face).emToHeight();
#endif

        const std::scoped_lock lock (mutex);
        return ems.emplace (key, em).first->second;
    }

private:
    std::mutex mutex;
    std::map<std::pair<juce::String, juce::String>, float> ems;
};

FrameworkEms& frameworkEms()
{
    static FrameworkEms instance;
    return instance;
}
} // namespace

bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    if (auto* face = dynamic_cast<SystemFace*> (&typeface))
        return face->covers (character);

    // A face without the character hands back its missing-glyph box (the framework loads glyph 0 for
    // any character the face's map lacks), so the box is what the character is compared with. An
    // empty outline is no glyph either, unless the character draws nothing by nature.
    const auto g = glyphOf (typeface, character);
    const auto box = glyphOf (typeface, neverMapped);
    return (g.advance != box.advance || ! (g.outline == box.outline)) && (! g.outline.isEmpty() || isBlankByNature (character));
}

int faceNumberFor (juce::juce_wchar character, bool bold, const juce::String& family)
{
    return answers().numberFor (character, bold, family);
}

juce::Typeface::Ptr face (int number)
{
    return faces().face (number);
}

float emToHeight (juce::Typeface& typeface)
{
    if (auto* face = dynamic_cast<SystemFace*> (&typeface))
        return face->emToHeight();

    return frameworkEms().of (typeface.getName(), typeface.getStyle());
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
