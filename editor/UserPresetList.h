#pragma once

#include <juce_core/juce_core.h>

namespace tindra
{
/** The user preset files directly inside folder, in the order the main menu lists them: every
    file with the preset extension in any case, sorted by file name in natural order without
    regard to case. Hidden files are left out; a missing folder gives none and is not created. */
juce::Array<juce::File> listUserPresets (const juce::File& folder);
} // namespace tindra
