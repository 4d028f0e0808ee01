#pragma once

#include "Fonts.h"

namespace tindra
{
/** The embedded resource with this original file name (as in the resources folder), or null with size 0. */
const char* embeddedResource (const juce::String& originalFileName, int& size);

/** DM Sans Regular and Bold from the embedded resources, each taking the characters it lacks from
    installed faces (FallbackTypeface); a missing file leaves its typeface null. */
Fonts embeddedFonts();
} // namespace tindra
