// The framework's Xlib table and the X types come with its module header only when asked for, the
// first time it is included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WaitingXEvents.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 // The framework's way to run the handler it registered for a file descriptor, as its own VST3
 // wrapper does when the host reports the descriptor readable.
 #include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace tindra
{
namespace
{
    // Well under a frame, so an uncovered area is drawn again before anyone sees it; looking costs a
    // lock and a read that returns at once.
    constexpr int intervalMs = 15;
} // namespace

WaitingXEvents::WaitingXEvents (juce::Component& w)
    : window (w, [this]
          { follow(); })
{
    follow();
}

WaitingXEvents::~WaitingXEvents()
{
    stopTimer();
}

bool WaitingXEvents::isLooking() const
{
    return isTimerRunning();
}

void WaitingXEvents::follow()
{
    if (! window.isOpen())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (intervalMs);
}

bool WaitingXEvents::handOn()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Already read: in the connection's queue, or in the transport's below it, whose events this
        // takes into the queue without waiting and without asking the server anything.
        if (x.xEventsQueued (display, QueuedAfterReading) <= 0)
            return false;
        connection = x.xConnectionNumber (display);
    }

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
}

void WaitingXEvents::timerCallback()
{
    // Nothing tells a component that the window around it left the desktop.
    if (! window.isOpen())
    {
        stopTimer();
        return;
    }

    handOn();
}
} // namespace tindra

#else

namespace tindra
{
WaitingXEvents::WaitingXEvents (juce::Component& w)
    : window (w, {})
{
}

WaitingXEvents::~WaitingXEvents() {}

bool WaitingXEvents::handOn()
{
    return false;
}

bool WaitingXEvents::isLooking() const
{
    return false;
}

void WaitingXEvents::timerCallback() {}
void WaitingXEvents::follow() {}
} // namespace tindra

#endif
