#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tindra
{
/** Tells when a window may have opened or closed: when it or any component around it is shown or
    hidden, put into or taken out of another, or given a native window.

    A host shows and hides the view as it likes, and some close a plug-in's window by hiding their
    own window around the view; the view itself hears of neither. Nothing at all tells of a
    component around the window leaving the desktop, so whatever runs while the window is open
    looks again each time it runs. */
class WindowOpenWatcher : private juce::ComponentMovementWatcher
{
public:
    /** Calls `changed` each time `window` (which must outlive this) may have opened or closed. */
    WindowOpenWatcher (juce::Component& window, std::function<void()> changed);

    /** Whether the window is shown, with every component around it, on the desktop. A minimised
        window counts as open. */
    bool isOpen() const;

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}
    void componentVisibilityChanged (juce::Component&) override;

    juce::Component& window;
    std::function<void()> changed;

    JUCE_DECLARE_NON_COPYABLE (WindowOpenWatcher)
};
} // namespace tindra
