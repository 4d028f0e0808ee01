#pragma once

#include <vector>

namespace tindra
{
/** The factory program that the previous (delta below 1) or next (delta of 1 or more) preset key
    chooses: wraps at both ends; from a user preset, the first or the last in menu order.
    -1 when there is no factory preset. */
int presetStepTarget (const std::vector<int>& menuOrder, int currentProgram, bool userPresetLoaded, int delta);
} // namespace tindra
