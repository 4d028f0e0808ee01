#pragma once

#include "RealInputFixture.h"

#include <vector>

// After every framework and test header: Xlib's macros (None, Bool, KeyPress...) collide with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#undef KeyPress

/** The window as a Linux host holds it: the host, on an X connection of its own, owns a top-level
    window, and the plug-in's view (a plain component around the editor, as the host wrapper makes
    it) lives inside that window as a child window of it. Real pointer and keys as in
    RealInputFixture, so the suites built on it are named RealInput... and run alone. The host's
    window is a plain one that reads core key events, unless a suite brings a toolkit's window of
    its own (see coreHostWindow). */
class EmbeddedHostFixture : public RealInputFixture
{
protected:
    void SetUp() override
    {
        RealInputFixture::SetUp();
        host = XOpenDisplay (nullptr);
        ASSERT_NE (host, nullptr);
        if (! coreHostWindow)
            return;

        hostFrame = XCreateSimpleWindow (host, DefaultRootWindow (host), 40, 40, 960, 600, 0, 0, 0);
        XSelectInput (host, hostFrame, KeyPressMask | KeyReleaseMask);
        XMapWindow (host, hostFrame);
        XSync (host, False);
    }

    void TearDown() override
    {
        RealInputFixture::TearDown();

        if (host != nullptr)
        {
            if (coreHostWindow && hostFrame != 0)
                XDestroyWindow (host, hostFrame);
            XCloseDisplay (host);
        }
    }

    /** Clicks a knob, so the view holds the keyboard focus as it does once a user touched it. */
    void focusKnob (const char* id)
    {
        auto& knob = *editor->knobFor (id);
        ASSERT_TRUE (input.click (knob));
        ASSERT_TRUE (pumpUntil ([&]
            { return knob.hasKeyboardFocus (false); },
            30000));
    }

    /** Opens the window inside the host's window. */
    TindraEditor& openEmbedded()
    {
        auto& e = open();
        hostWindow.setBounds (0, 0, e.getWidth(), e.getHeight());
        hostWindow.addAndMakeVisible (e);
        hostWindow.addToDesktop (0, (void*) hostFrame);
        hostWindow.setVisible (true);
        EXPECT_TRUE (pumpUntil ([&]
            { return e.isShowing() && hostWindow.getPeer() != nullptr && viewable (view()); },
            30000));
        if (WindowManager::running())
            followTheFrame();
        return e;
    }

    /** Where the view lies on the screen, as the server has it. */
    juce::Point<int> viewOnScreen()
    {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (host, view(), DefaultRootWindow (host), 0, 0, &x, &y, &child);
        return { x, y };
    }

    /** A window manager frames the host's window and moves it; nothing tells a child window of that.
        The host tells the view where it now lies, as a manager tells a top-level window (a
        configure notice sent to it), so the framework places the pointer and its menus right. */
    void followTheFrame()
    {
        ASSERT_TRUE (pumpUntil ([&]
            { return WindowManager::framed (host, hostFrame); },
            30000))
            << "the window manager never framed the host's window";

        ASSERT_TRUE (pumpUntil ([&]
            {
                const auto at = viewOnScreen();
                XEvent notice {};
                notice.xconfigure.type = ConfigureNotify;
                notice.xconfigure.event = view();
                notice.xconfigure.window = view();
                notice.xconfigure.x = at.x;
                notice.xconfigure.y = at.y;
                notice.xconfigure.width = hostWindow.getWidth();
                notice.xconfigure.height = hostWindow.getHeight();
                XSendEvent (host, view(), False, StructureNotifyMask, &notice);
                XSync (host, False);
                pump (50);
                return hostWindow.getScreenPosition() == at;
            },
            30000))
            << "the view never learnt where the window manager put it";
    }

    /** The view's own native window. */
    ::Window view() const { return (::Window) (juce::pointer_sized_uint) hostWindow.getPeer()->getNativeHandle(); }

    bool viewable (::Window w) const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (host, w, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    /** Every event the host's connection has received so far, in order. */
    std::vector<XEvent> hostEvents()
    {
        XSync (host, False);
        std::vector<XEvent> events;
        while (XPending (host) > 0)
        {
            XEvent event {};
            XNextEvent (host, &event);
            events.push_back (event);
        }
        return events;
    }

    /** Cleared by a suite whose host window another toolkit makes; it puts that window's id in
        hostFrame before openEmbedded, and destroys the window itself. */
    bool coreHostWindow = true;

    ::Display* host = nullptr;
    ::Window hostFrame = 0;
};
