#include "PresetStepping.h"

#include <algorithm>

namespace tindra
{
int presetStepTarget (const std::vector<int>& menuOrder, int currentProgram, bool userPresetLoaded, int delta)
{
    const auto n = (long long) menuOrder.size();

    if (n == 0)
        return -1;

    if (userPresetLoaded)
        return delta >= 1 ? menuOrder.front() : menuOrder.back();

    const auto found = std::find (menuOrder.begin(), menuOrder.end(), currentProgram);
    const auto p = found == menuOrder.end() ? 0LL : (long long) (found - menuOrder.begin());

    // 64-bit so that no delta a caller passes can overflow the sum.
    return menuOrder[(size_t) (((p + delta) % n + n) % n)];
}
} // namespace tindra
