#include "WindowOpenWatcher.h"

namespace tindra
{
WindowOpenWatcher::WindowOpenWatcher (juce::Component& w, std::function<void()> whenChanged)
    : juce::ComponentMovementWatcher (&w), window (w), changed (std::move (whenChanged))
{
}

bool WindowOpenWatcher::isOpen() const
{
    for (auto* c = &window; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return window.getPeer() != nullptr;
}

void WindowOpenWatcher::componentVisibilityChanged (juce::Component& c)
{
    // Every change, not only those of the window's showing: that counts a minimised window as
    // closed, and one hidden around a minimised window would go unheard. A new parent or native
    // window arrives here too, after the watcher has followed it.
    juce::ComponentMovementWatcher::componentVisibilityChanged (c);
    if (changed)
        changed();
}
} // namespace tindra
