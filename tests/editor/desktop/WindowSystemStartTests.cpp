#include "editor/EditorFixture.h"

#include "FrameworkConnection.h"
#include "support/FreshProcess.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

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

    /** The id of a window of the host's that is gone. */
    ::Window goneWindow()
    {
        const auto w = XCreateSimpleWindow (host, DefaultRootWindow (host), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (host, w);
        XSync (host, False);
        return w;
    }

    ::Display* host = nullptr;
    XErrorHandler handlerBefore = nullptr;
    juce::Component holder;
};

/** Waits, without running the message loop, until the count reaches the mark; false after 30 s. */
bool waitFor (const std::atomic<int>& count, int mark)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (count.load() < mark)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace

TEST_F (WindowSystemStart, FromTheStartAHostThreadTrappingErrorsAllAlongKeepsItsHandlerAndHearsItsErrors)
{
    // The window's set-up runs first in a process, and other tests of this one may have run it
    // already: the test runs in processes of its own. How the host's traps fall around it differs
    // from run to run, so it runs in a few.
    if (! freshprocess::inside())
    {
        for (int run = 1; run <= freshRuns; ++run)
        {
            SCOPED_TRACE (juce::String ("run ") + juce::String (run));
            freshprocess::run();
        }
        return;
    }

    ASSERT_FALSE (frameworkconnection::started()) << "the window system started before the test, in a process of its own";
    const auto gone = goneWindow();

    // The framework's start, with its one-time test of the server that swaps the process's handler,
    // is over before the host's thread begins (see desktop/ModuleResidence.h for what that test can
    // leave behind when they meet).
    juce::Desktop::getInstance().getDisplays();
    ASSERT_TRUE (frameworkconnection::started());

    // A GTK host's thread: it opens an error trap (saving the process's handler and putting its own
    // in) around requests on a connection of its own that fail, and closes it again (putting the
    // saved handler back), as fast as it can, from the window system's start until the window is
    // open and beyond. Each trap waits for several answers in turn, so that one of its errors
    // arrives whenever a handler put in by someone else meanwhile is in place; between traps it waits
    // for an answer with none open.
    constexpr int trapsAround = 200;
    constexpr int requestsPerTrap = 8;
    std::atomic<bool> stop { false };
    std::atomic<int> traps { 0 };
    hosterrors::trapped = 0;
    std::thread gtkThread ([&]
        {
            auto* own = XOpenDisplay (nullptr);
            if (own == nullptr)
                return;
            while (! stop.load())
            {
                const auto before = XSetErrorHandler (hosterrors::trapHandler);
                for (int i = 0; i < requestsPerTrap; ++i)
                {
                    XMapWindow (own, gone);
                    XSync (own, False);
                }
                XSetErrorHandler (before);
                ++traps;

                // An ordinary request between traps, waiting for its answer with no trap open.
                XSync (own, False);
            }
            XCloseDisplay (own);
        });

    const auto trapping = waitFor (traps, trapsAround);
    if (trapping)
        openOnDesktop();
    const auto trapsWhenOpen = traps.load();
    const auto trappingAfter = waitFor (traps, trapsWhenOpen + trapsAround);

    stop = true;
    gtkThread.join();
    ASSERT_TRUE (trapping) << "the host's thread never got going";
    ASSERT_TRUE (trappingAfter) << "the host's thread stopped trapping";
    EXPECT_EQ (hosterrors::trapped.load(), traps.load() * requestsPerTrap) << "each trap heard the errors of its own requests";

    hosterrors::expectTheHostHearsItsOwnErrors (host, gone);
}
