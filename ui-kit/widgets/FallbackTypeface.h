#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace tindra
{
/** A typeface that draws every character it has itself, exactly as before, and each one it lacks
    in the installed face that has it (see SystemFaces), at the same height, on its own baseline.
    Characters no installed face has keep its own missing-glyph box.

    Fonts made from it carry the fallback wherever they are drawn or measured: the framework's
    glyph arrangements, text layouts, editors and menus all go through the typeface. */
class FallbackTypeface : public juce::Typeface
{
public:
    /** The typeface with the fallback; null stays null, and one that has it already is returned as it is. */
    static juce::Typeface::Ptr wrap (juce::Typeface::Ptr own);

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
    explicit FallbackTypeface (juce::Typeface::Ptr own);

    /** 0 for the own typeface, else the installed face's number (SystemFaces). */
    int faceNumberOf (juce::juce_wchar character);
    /** Whether the own typeface draws every character of the text. */
    bool drawsAllItself (const juce::String& text);

    juce::Typeface::Ptr own;
    const bool bold;
    std::array<std::atomic<int>, 256> latin; // -1 until looked up
    std::mutex mutex;
    std::unordered_map<juce::juce_wchar, int> numbers;

    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};
} // namespace tindra
