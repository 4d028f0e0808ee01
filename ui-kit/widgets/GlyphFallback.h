#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindra
{
/** Whether a typeface has a glyph of its own for a character, rather than its missing-glyph box. */
bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character);

/** The installed typeface that draws a character the font's own typeface lacks, in the font's weight:
    the framework's default sans-serif first, then the other installed families by name. Null when the
    font's typeface has the character or no installed typeface has it. The answer is looked up once per
    character and weight, then kept. */
juce::Typeface::Ptr fallbackTypefaceFor (const juce::Font& font, juce::juce_wchar character);
} // namespace tindra
