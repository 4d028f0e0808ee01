/*
 * Swallows popup-menu clicks ahead of ordinary press handling, even with no callback set.
 */
#include "MenuClick.h"

namespace tindra
{
bool takeMenuClick (const juce::MouseEvent& e, const std::function<void()>& onRightClick)
{
    if (! e.mods.isPopupMenu())
        return false;

    if (onRightClick)
        onRightClick();

    return true;
}
} // namespace tindra
