#pragma once

#include <juce_core/juce_core.h>

namespace tindra
{
/** Whether a character draws nothing by nature: a control, a space or line separator, or a format or
    other default-ignorable character (joiners, direction marks, variation selectors, fillers). A
    face may give such a character an empty outline; any other character with an empty outline is
    one the face cannot really draw. */
bool isBlankByNature (juce::juce_wchar character);
} // namespace tindra
