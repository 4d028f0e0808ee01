#pragma once

#include "KitFonts.h"

#include <vector>

namespace tindrakit
{
/** One line of a key caption as it is drawn: upper-cased text, its fitted font and its box. */
struct CaptionLine
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
};

/** A caption split at newlines and fitted to its area; shared by the key painter and the key layouts,
        so that what is inspected is what is drawn. */
std::vector<CaptionLine> captionLines (const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height);
} // namespace tindrakit
