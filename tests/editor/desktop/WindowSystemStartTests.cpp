#include "editor/EditorFixture.h"

#include "FrameworkConnection.h"
#include "support/FreshProcess.h"

#include "HostErrors.h"

namespace
{
/** Processes the test runs in, one after the other. */
constexpr int freshRuns = 4;

/** The first window of a process, as a host opens the plug-in's view while its own threads go on.
    The framework's window system has started by then (a host that embeds the view has touched the
    desktop before), so what the window's own set-up does to the process's error handler falls among
    the host's traps. */
class WindowSystemStart : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        host = XOpenDisplay (nullptr);
        ASSERT_NE (host, nullptr);
        handlerBefore = XSetErrorHandler (hosterrors::handler);
        hosterrors::heard.clear();
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        holder.removeFromDesktop();
        XSetErrorHandler (handlerBefore);
        if (host != nullptr)
            XCloseDisplay (host);
    }

    /** Whether the view's native window is mapped and shown, as the server has it. */
    bool viewable()
    {
        auto* peer = holder.getPeer();
        if (peer == nullptr)
            return false;
        XWindowAttributes attributes {};
        const auto w = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        return XGetWindowAttributes (host, w, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    /** Opens the window on the desktop inside a plain view, as a host wrapper holds it. */
    void openOnDesktop()
    {
        auto& e = open();
        holder.setBounds (40, 40, e.getWidth(), e.getHeight());
        holder.addAndMakeVisible (e);
        holder.addToDesktop (0);
        holder.setVisible (true);
        EXPECT_TRUE (pumpUntil ([&]
            { return e.isShowing() && viewable(); },
            30000))
            << "the window never showed";
    }

    ::Display* host = nullptr;
    XErrorHandler handlerBefore = nullptr;
    juce::Component holder;
};
} // namespace

TEST_F (WindowSystemStart, AHostThreadTrappingAfterTheStartAndAroundTheFirstWindowKeepsItsHandlerAndHearsItsErrors)
{
    // The window's set-up runs first in a process, and other tests of this one may have run it
    // already: the test runs in processes of its own. How the host's traps fall around it differs
    // from run to run, so it runs in a few.
    if (! freshprocess::inside())
    {
        freshprocess::runSeveral (freshRuns);
        return;
    }

    ASSERT_FALSE (frameworkconnection::started()) << "the window system started before the test, in a process of its own";
    const auto gone = hosterrors::goneWindow (host);

    // The framework's start, with its one-time test of the server that swaps the process's handler,
    // is over before the host's thread begins (see desktop/XRequestGuard.h for what that test can
    // leave behind when they meet).
    juce::Desktop::getInstance().getDisplays();
    ASSERT_TRUE (frameworkconnection::started());

    // A GTK host's thread, begun only now, traps errors until the window is open and beyond, each
    // trap waiting for several answers, and waits for an answer between traps.
    constexpr int trapsAround = 200;
    constexpr int requestsPerTrap = 8;
    hosterrors::TrappingThread gtkThread (gone, requestsPerTrap, true);

    const auto trapping = gtkThread.waitForMore (trapsAround);
    if (trapping)
        openOnDesktop();
    const auto trappingAfter = gtkThread.waitForMore (trapsAround);

    gtkThread.stop();
    ASSERT_TRUE (trapping) << "the host's thread never got going";
    ASSERT_TRUE (trappingAfter) << "the host's thread stopped trapping";
    EXPECT_EQ (hosterrors::trapped.load(), gtkThread.traps.load() * requestsPerTrap) << "each trap heard the errors of its own requests";

    hosterrors::expectTheHostHearsItsOwnErrors (host, gone);
}
