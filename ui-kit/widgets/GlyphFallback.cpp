#include "GlyphFallback.h"

#include <map>
#include <mutex>
#include <tuple>

namespace tindra
{
namespace
{
// U+FFFF is a noncharacter: no character map has it, so every face answers it with its box.
constexpr juce::juce_wchar neverMapped = 0xffff;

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

bool isBold (const juce::Typeface& typeface)
{
    return typeface.getStyle().containsIgnoreCase ("bold");
}

/** The style of a family closest to the weight asked for; the framework lists its plain styles first. */
juce::String styleFor (const juce::String& family, bool bold)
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

juce::Typeface::Ptr typefaceOf (const juce::String& family, const juce::String& style)
{
    return juce::Font (family, style, 12.0f).getTypefacePtr();
}

/** The installed families in the order they are tried. */
juce::StringArray candidateFamilies()
{
    juce::StringArray families;
    const auto defaultSans = juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain).getTypefacePtr();

    if (defaultSans != nullptr)
        families.add (defaultSans->getName());

    for (const auto& name : juce::Font::findAllTypefaceNames())
        families.addIfNotAlreadyThere (name);

    return families;
}

struct Answer
{
    bool own = true;
    juce::String family, style;
};

class Cache
{
public:
    juce::Typeface::Ptr lookUp (juce::Typeface& own, juce::juce_wchar character)
    {
        const std::scoped_lock lock (mutex);
        const auto key = std::make_tuple (own.getName(), own.getStyle(), character);
        auto found = answers.find (key);

        if (found == answers.end())
            found = answers.emplace (key, answer (own, character)).first;

        const auto& a = found->second;
        return a.own || a.family.isEmpty() ? nullptr : typefaceOf (a.family, a.style);
    }

private:
    Answer answer (juce::Typeface& own, juce::juce_wchar character)
    {
        Answer a;
        a.own = hasGlyph (own, character);

        if (a.own)
            return a;

        if (families.isEmpty())
            families = candidateFamilies();

        const auto bold = isBold (own);

        for (const auto& family : families)
        {
            const auto style = styleFor (family, bold);

            if (auto candidate = typefaceOf (family, style); candidate != nullptr && hasGlyph (*candidate, character))
            {
                a.family = family;
                a.style = style;
                break;
            }
        }

        return a;
    }

    std::mutex mutex;
    juce::StringArray families;
    std::map<std::tuple<juce::String, juce::String, juce::juce_wchar>, Answer> answers;
};
} // namespace

bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character)
{
    // A face without the character hands back its missing-glyph box (the framework loads glyph 0 for
    // any character the face's map lacks), so the box is what the character is compared with.
    const auto g = glyphOf (typeface, character);
    const auto box = glyphOf (typeface, neverMapped);
    return g.advance != box.advance || ! (g.outline == box.outline);
}

juce::Typeface::Ptr fallbackTypefaceFor (const juce::Font& font, juce::juce_wchar character)
{
    static Cache cache;
    const auto own = font.getTypefacePtr();
    return own != nullptr ? cache.lookUp (*own, character) : nullptr;
}
} // namespace tindra
