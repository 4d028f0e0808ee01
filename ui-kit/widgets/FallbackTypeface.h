#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace tindra
{
/** A typeface that draws every character it has itself, exactly as before, and each one it lacks
    in the installed face that draws it (see SystemFaces), on its own baseline. A letter from another
    face takes this typeface's em, as text engines size every face of a line, and its advance scales
    with it; where either em cannot be known (a typeface found without fontconfig), the letter fills
    the font height as that face would on its own. Characters no installed face draws keep this
    typeface's own missing-glyph box.

    Fonts made from it carry the fallback wherever they are drawn or measured: the framework's
    glyph arrangements, text layouts, editors and menus all go through the typeface. */
class FallbackTypeface : public juce::Typeface
{
public:
    /** The typeface with the fallback; null stays null, and one that has it already is returned as it
        is. `emToHeight` is the own typeface's em over its ascender-to-descender span; 0 has it looked
        up (SystemFaces::emToHeight) when a letter from another face is first laid out. */
    static juce::Typeface::Ptr wrap (juce::Typeface::Ptr own, float emToHeight = 0.0f);

    /** The typeface of font data in memory (an embedded font), with the fallback sized by its em. */
    static juce::Typeface::Ptr fromFontData (const void* data, size_t size);

    /** The typeface inside one made by wrap(); any other typeface is returned as it is. */
    static juce::Typeface::Ptr unwrap (juce::Typeface::Ptr typeface);

    /** The typeface that draws a character: its own, or an installed face. */
    juce::Typeface::Ptr faceFor (juce::juce_wchar character);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isSuitableForFont (const juce::Font& font) const override;
    bool isHinted() const override;

private:
    FallbackTypeface (juce::Typeface::Ptr own, float emToHeight);

    /** 0 for the own typeface, else the installed face's number (SystemFaces). */
    int faceNumberOf (juce::juce_wchar character);
    /** Whether the own typeface draws every character of the text. */
    bool drawsAllItself (const juce::String& text);
    /** The factor from an installed face's size to the own typeface's em; 1 where an em is unknown. */
    float scaleOf (juce::Typeface& face);

    juce::Typeface::Ptr own;
    const bool bold;
    std::atomic<float> ownEm; // below 0 until looked up
    std::array<std::atomic<int>, 256> latin; // -1 until looked up
    std::mutex mutex;
    std::unordered_map<juce::juce_wchar, int> numbers;

    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};
} // namespace tindra
