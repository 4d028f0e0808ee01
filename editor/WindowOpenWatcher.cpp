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
    // Every change, not only those the framework's watcher reports, which are changes of isShowing():
    // that counts a minimised window of its own on the desktop as hidden (a view inside a host's
    // window never counts as minimised), so a component shown or hidden around such a window while it
    // is minimised may change no report, though it changes isOpen(), which ignores minimising. A new
    // parent or native window arrives here too, after the watcher has followed it.
    juce::ComponentMovementWatcher::componentVisibilityChanged (c);
    if (changed)
        changed();
}
} // namespace tindra
