#include "editor/EmbeddedHostFixture.h"

#include "desktop/XRequestGuard.h"
#include "HostErrors.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>
#if JUCE_USE_XCURSOR
 #include <X11/Xcursor/Xcursor.h>
#endif
#if JUCE_USE_XINERAMA
 #include <X11/extensions/Xinerama.h>
#endif
#if JUCE_USE_XRANDR
 #include <X11/extensions/Xrandr.h>
#endif
#if JUCE_USE_XSHM
 #include <X11/extensions/XShm.h>
#endif
#if JUCE_USE_XRENDER
 #include <X11/extensions/Xrender.h>
#endif

// The framework's table of Xlib functions, with the types above: the seam through which the race is
// forced.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
/** Stands in for the framework's focus query: while armed, the focus rests on a window that its
    owner has just destroyed, as a window manager's frame is when the window it framed closes. */
struct GoneFocus
{
    static inline void (*query) (::Display*, ::Window*, int*) = nullptr;
    static inline ::Window gone = 0;

    static void report (::Display* display, ::Window* focus, int* revert)
    {
        if (gone == 0)
        {
            query (display, focus, revert);
            return;
        }

        *focus = gone;
        *revert = RevertToParent;
    }
};


class RealInputXErrors : public EmbeddedHostFixture
{
protected:
    void SetUp() override
    {
        EmbeddedHostFixture::SetUp();
        hosterrors::heard.clear();
        handlerBefore = XSetErrorHandler (hosterrors::handler);
    }

    void TearDown() override
    {
        stopMisreporting();
        EmbeddedHostFixture::TearDown();
        XSetErrorHandler (handlerBefore);
    }

    /** The id of a window of the host's that is gone. */
    ::Window goneWindow() { return hosterrors::goneWindow (host); }

    ::Window anotherHostWindow()
    {
        const auto w = XCreateSimpleWindow (host, DefaultRootWindow (host), 1200, 40, 100, 100, 0, 0, 0);
        XMapWindow (host, w);
        XSync (host, False);
        EXPECT_TRUE (pumpUntil ([&]
            { return viewable (w); }));
        return w;
    }

    bool viewHasTheKeys() const { return editor->hasKeyboardFocus (true); }

    /** The system's focus moves to the view, as when the user clicks it in a host. */
    void focusTheView (::Window elsewhere)
    {
        XSetInputFocus (host, elsewhere, RevertToParent, CurrentTime);
        XSync (host, False);
        XSetInputFocus (host, view(), RevertToParent, CurrentTime);
        XSync (host, False);
        ASSERT_TRUE (pumpUntil ([&]
            { return viewHasTheKeys(); },
            30000));
    }

    void misreportFocus()
    {
        auto& table = *juce::X11Symbols::getInstance();
        saved = table.xGetInputFocus;
        GoneFocus::query = saved;
        GoneFocus::gone = goneWindow();
        table.xGetInputFocus = &GoneFocus::report;
    }

    void stopMisreporting()
    {
        GoneFocus::gone = 0;
        if (saved != nullptr)
            juce::X11Symbols::getInstance()->xGetInputFocus = std::exchange (saved, nullptr);
    }

    XErrorHandler handlerBefore = nullptr;
    void (*saved) (::Display*, ::Window*, int*) = nullptr;
};
} // namespace

TEST_F (RealInputXErrors, AFocusOutWhileTheFocusRestsOnAGoneWindowDisturbsNoHostAndTheWindowGoesOn)
{
    auto& e = openEmbedded();
    const auto elsewhere = anotherHostWindow();

    struct Trigger
    {
        const char* what;
        std::function<void()> send;
    };
    const Trigger triggers[] {
        { "the host's embedding window says the view lost the focus", [&]
            {
                XEvent message {};
                message.xclient.type = ClientMessage;
                message.xclient.window = view();
                message.xclient.message_type = XInternAtom (host, "_XEMBED", False);
                message.xclient.format = 32;
                message.xclient.data.l[0] = CurrentTime;
                message.xclient.data.l[1] = 5; // focus out
                XSendEvent (host, view(), False, NoEventMask, &message);
                XFlush (host);
            } },
        { "the focus moves to another window of the host's", [&]
            {
                XSetInputFocus (host, elsewhere, RevertToParent, CurrentTime);
                XFlush (host);
            } },
    };

    for (const auto& trigger : triggers)
    {
        SCOPED_TRACE (trigger.what);
        focusTheView (elsewhere);
        const auto keptBefore = tindra::xguard::errorsKept();

        misreportFocus();
        trigger.send();
        EXPECT_TRUE (pumpUntil ([&]
            { return ! viewHasTheKeys(); },
            30000))
            << "the window never heard that it lost the focus";
        stopMisreporting();

        EXPECT_GT (tindra::xguard::errorsKept(), keptBefore) << "the window did ask the server about the gone window";
        EXPECT_TRUE (hosterrors::heard.empty()) << "the host's handler saw " << hosterrors::heard.size() << " error(s) of the plug-in's requests";
    }

    // The window goes on as before: it takes the focus back, a click on a knob gives that knob the
    // keys, and a key turns it.
    focusTheView (elsewhere);
    auto& delay = *e.knobFor ("delay");
    ASSERT_TRUE (input.click (delay));
    ASSERT_TRUE (pumpUntil ([&]
        { return delay.hasKeyboardFocus (false); },
        30000));
    const auto before = real ("delay");
    ASSERT_TRUE (input.press ("Up"));
    EXPECT_GT (real ("delay"), before);
    EXPECT_TRUE (hosterrors::heard.empty());
}

TEST_F (RealInputXErrors, TheHostsOwnErrorsStillReachItsHandlerAndNothingOfThePlugInStaysInstalled)
{
    openEmbedded();
    const auto gone = goneWindow();

    // One read through the framework's table of Xlib functions, one directly.
    XMapWindow (host, gone);
    juce::X11Symbols::getInstance()->xSync (host, False);
    XMapWindow (host, gone);
    XSync (host, False);

    ASSERT_EQ (hosterrors::heard.size(), 2u);
    for (const auto& error : hosterrors::heard)
    {
        EXPECT_EQ (error.display, host);
        EXPECT_EQ (error.code, BadWindow);
        EXPECT_EQ (error.request, X_MapWindow);
    }

    EXPECT_EQ (XSetErrorHandler (hosterrors::handler), &hosterrors::handler) << "a handler of the plug-in's stayed installed";
}

TEST_F (RealInputXErrors, AHostThreadTrappingErrorsMeanwhileKeepsItsHandlerAndHearsItsErrors)
{
    openEmbedded();
    const auto gone = goneWindow();

    // A GTK host's thread traps errors on a connection of its own as fast as it can, while the
    // framework reads the view's events on this thread.
    hosterrors::TrappingThread gtkThread (gone, 1, false);

    // The pointer moves over the view: each move is an event the framework reads and answers with
    // requests of its own, and the framework asks where the pointer is.
    const auto at = editor->getScreenBounds();
    int moves = 0;
    for (; moves < 400 || gtkThread.traps.load() < 2000; ++moves)
    {
        for (int i = 0; i < 5; ++i)
            juce::Desktop::getMousePosition();

        const auto to = at.getPosition() + juce::Point<int> (20 + (moves * 37) % (at.getWidth() - 40), 20 + (moves * 53) % (at.getHeight() - 40));
        XTestFakeMotionEvent (host, -1, to.x, to.y, CurrentTime);
        XSync (host, False);
        if (! pumpUntil ([&]
                { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == to; },
                30000))
            break;
    }

    gtkThread.stop();
    ASSERT_GE (moves, 400) << "the framework stopped hearing the pointer";
    EXPECT_EQ (hosterrors::trapped.load(), gtkThread.traps.load()) << "each trap heard the error of its own request";
    hosterrors::expectTheHostHearsItsOwnErrors (host, gone);
}
