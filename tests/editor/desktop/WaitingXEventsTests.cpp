#include "editor/EditorFixture.h"
#include "FrameworkConnection.h"
#include "editor/WindowClosings.h"

#include <functional>

// After every framework and test header: Xlib's macros (None, Bool, KeyPress...) collide with their names.
#include <X11/Xlib.h>

struct WaitingTag;

/** Whether the window looks at the framework's connection for events waiting there. */
template <>
struct TindraEditorAccess<WaitingTag>
{
    TindraEditor& e;

    bool looking() const { return e.waitingXEvents.isLooking(); }
};

namespace
{
using Access = TindraEditorAccess<WaitingTag>;

/** The window inside a component of the host's own on the desktop, as a host shows it. */
class WaitingXEventsTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        if (other != nullptr)
            XCloseDisplay (other);
    }

    /** Puts an event for the host's window into the framework's connection's queue, away from the
        framework's handling (the socket is empty again afterwards); true once it was handed on. */
    bool handsOnAnEventWaitingInTheQueue()
    {
        auto* peer = hostWindow.getPeer();
        if (other == nullptr || peer == nullptr)
            return false;

        XEvent message {};
        message.xclient.type = ClientMessage;
        message.xclient.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        message.xclient.message_type = XInternAtom (other, "KEELMARK_NOTHING_TO_DO", False);
        message.xclient.format = 32;
        XSendEvent (other, message.xclient.window, False, NoEventMask, &message);
        XSync (other, False);

        frameworkconnection::waitForAnAnswer();
        EXPECT_GT (frameworkconnection::eventsWaiting(), 0) << "the event never came";
        return pumpUntil ([]
            { return frameworkconnection::eventsWaiting() == 0; },
            30000);
    }

    juce::Component hostWindow;
    ::Display* other = XOpenDisplay (nullptr);
};
} // namespace

TEST_F (WaitingXEventsTest, LooksAtTheConnectionOnlyWhileTheWindowIsOpen)
{
    ASSERT_NE (other, nullptr) << "no display";
    auto& e = open();
    const Access access { e };
    EXPECT_FALSE (access.looking()) << "made, not yet shown";

    hostWindow.setBounds (0, 0, e.getWidth(), e.getHeight());
    hostWindow.addAndMakeVisible (e);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    EXPECT_TRUE (access.looking());
    EXPECT_TRUE (handsOnAnEventWaitingInTheQueue());

    for (const auto& c : windowClosings (hostWindow, e))
    {
        SCOPED_TRACE (c.what);
        c.close();
        if (c.toldAtOnce)
        {
            EXPECT_FALSE (access.looking());
        }
        else
        {
            EXPECT_TRUE (pumpUntil ([&]
                { return ! access.looking(); },
                30000));
        }

        c.reopen();
        EXPECT_TRUE (access.looking());
        EXPECT_TRUE (handsOnAnEventWaitingInTheQueue()) << "the events waiting were not handed on once it showed again";
    }
}
