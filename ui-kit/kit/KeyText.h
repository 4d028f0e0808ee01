#pragma once

#include "KitFonts.h"
#include "Layout.h"

namespace dovakit
{
/** Appends the caption texts that Draw::text draws for a kit key, as inspection items. */
void keyText (tindra::Layout& layout, const tindrakit::KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height);
} // namespace dovakit
