/*
 * Opens an X connection separate from the framework's and keeps one plain window on it, so the
 * server sees the focus go to another client. The window is created unmapped; takeFocus maps it,
 * polls until it is viewable, requests the focus and confirms the result through hasFocus. With no
 * display, no window is made and both methods return false.
 */
#include "ForeignWindow.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

struct ForeignWindow::Connection
{
    ::Display* display = XOpenDisplay (nullptr);
    ::Window window = None;

    Connection()
    {
        if (display == nullptr)
            return;

        // Away from the places the tests' windows and menus open.
        const auto screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display, RootWindow (display, screen), 1400, 1100, 240, 120, 0, BlackPixel (display, screen), WhitePixel (display, screen));
    }

    ~Connection()
    {
        if (display == nullptr)
            return;

        if (window != None)
            XDestroyWindow (display, window);
        XSync (display, False);
        XCloseDisplay (display);
    }
};

ForeignWindow::ForeignWindow()
    : connection (std::make_unique<Connection>())
{
}

ForeignWindow::~ForeignWindow() = default;

bool ForeignWindow::takeFocus()
{
    auto* display = connection->display;
    if (display == nullptr || connection->window == None)
        return false;

    XMapRaised (display, connection->window);
    XSync (display, False);

    // A window is given the focus only once it is viewable; 30 s at most.
    for (int tries = 0; tries < 3000; ++tries)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (display, connection->window, &attributes) && attributes.map_state == IsViewable)
        {
            XSetInputFocus (display, connection->window, RevertToParent, CurrentTime);
            // The round trip makes the server handle the focus request before hasFocus asks who
            // holds it.
            XSync (display, False);
            return hasFocus();
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return false;
}

bool ForeignWindow::hasFocus() const
{
    auto* display = connection->display;
    if (display == nullptr)
        return false;

    ::Window focus = None;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    // Without the None test, no focus at all would match a window that was never created.
    return focus != None && focus == connection->window;
}
