/*
 * Makes a font from the chosen typeface or, when that is null, from the framework's sans-serif in
 * the matching plain or bold style.
 */
#include "Fonts.h"

namespace tindra
{
juce::Font Fonts::get (bool isBold, float height, float kerning) const
{
    const auto& typeface = isBold ? bold : regular;
    juce::Font font;

    if (typeface != nullptr)
        font = juce::Font (typeface).withHeight (height);
    else
        font = juce::Font (juce::Font::getDefaultSansSerifFontName(), height, isBold ? juce::Font::bold : juce::Font::plain);

    return kerning != 0.0f ? font.withExtraKerningFactor (kerning) : font;
}
} // namespace tindra
