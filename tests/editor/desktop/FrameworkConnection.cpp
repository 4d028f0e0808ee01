// The framework's X declarations, for this file only: they bring Xlib's macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "FrameworkConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace frameworkconnection
{
namespace
{
    ::Display* display()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        // Null both before the window system has started and while it has no display, so one check
        // covers callers.
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }
} // namespace

bool started()
{
    return juce::XWindowSystem::getInstanceWithoutCreating() != nullptr;
}

void waitForAnAnswer()
{
    if (auto* d = display())
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // False keeps the events read on the way in the queue; True would discard them before the
        // framework handled them.
        juce::X11Symbols::getInstance()->xSync (d, False);
    }
}

int eventsWaiting()
{
    if (auto* d = display())
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // QueuedAlready neither reads from the connection nor flushes it, so asking leaves the
        // count as it was.
        return juce::X11Symbols::getInstance()->xEventsQueued (d, QueuedAlready);
    }
    return 0;
}

unsigned long keySymbol (unsigned int keycode, int group)
{
    if (auto* d = display())
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Groups count from 0, so 1 is the second layout; level 0 is the key without Shift.
        return juce::X11Symbols::getInstance()->xkbKeycodeToKeysym (d, (KeyCode) keycode, group, 0);
    }
    return 0;
}
} // namespace frameworkconnection
