#pragma once

#include "WindowOpenWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra
{
/** Hands the framework the X events its connection has read but nobody will tell it of.

    On Linux the framework hears of its X events when the host's run loop sees data on the
    connection's socket and calls the framework's handler. Anything else on the message thread that
    waits for an answer from the display server (the framework does when it destroys one of its
    windows, as a closed menu's, and when it asks where the focus is) reads whatever arrived before
    the answer into the connection's own queue. The socket is then empty, the host sees nothing to
    read, and those events wait until another one arrives. The server's report of the area a closed
    menu uncovered is such an event: the menu's picture stayed on the window until the pointer moved
    over it. So the queue is looked at every few milliseconds (without asking the server anything),
    and when events wait in it the framework's own handler runs, as the host would have run it.

    It looks only while the window is open: shown, with every component around it, on the desktop.
    A hidden window has nothing to draw again, and the host shows and hides its window as it likes.
    A minimised window counts as open, as nothing tells of its return. Elsewhere this does
    nothing. */
class WaitingXEvents : private juce::Timer
{
public:
    /** Follows `window`, which must outlive this. */
    explicit WaitingXEvents (juce::Component& window);
    ~WaitingXEvents() override;

    /** Hands the waiting events to the framework now; true when there were any. */
    static bool handOn();

    /** Whether it looks at the connection now. */
    bool isLooking() const;

private:
    void timerCallback() override;

    /** Looks while the window is open, and not otherwise. */
    void follow();

    WindowOpenWatcher window;

    JUCE_DECLARE_NON_COPYABLE (WaitingXEvents)
};
} // namespace tindra
