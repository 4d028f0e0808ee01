/*
 * Holds one process-wide launcher that a scope swaps out and later puts back, so overlapping
 * scopes must end in reverse order.
 */
#include "ChooserLauncher.h"

#include <utility>

namespace tindra
{
ChooserLauncher& chooserLauncher()
{
    static ChooserLauncher launcher;
    return launcher;
}

ScopedChooserLauncher::ScopedChooserLauncher (ChooserLauncher launcher)
    : previous (std::exchange (chooserLauncher(), std::move (launcher)))
{
}

ScopedChooserLauncher::~ScopedChooserLauncher()
{
    chooserLauncher() = std::move (previous);
}
} // namespace tindra
