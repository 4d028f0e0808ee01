#pragma once

#include <sys/types.h>

namespace juce
{
class Component;
}

struct _XDisplay; // Xlib's Display

/** A window manager on the test's display, as every real desktop runs one: it frames top-level
    windows and moves the keyboard focus on a click, which changes the order of the focus events a
    window sees. Starts openbox for the life of the object, unless one already runs on the display;
    the real-input suites use one when KEELMARK_WINDOW_MANAGER is set (the test command runs them both
    ways). */
class WindowManager
{
public:
    WindowManager() = default;
    ~WindowManager();

    /** Starts one and waits until it manages the screen (30 s at most); true when one does. */
    bool start();

    /** Whether the environment asks the real-input suites to run under a window manager. */
    static bool wanted();

    /** Whether a window manager has said it manages the screen. */
    static bool running();

    /** Whether a window manager has framed a top-level window of the framework's and shows it, and
        the framework knows where on the screen the manager put it. */
    static bool settled (const juce::Component& topLevel);

    /** Whether a top-level window has been framed: its parent is no longer the screen's root. */
    static bool framed (_XDisplay* display, unsigned long window);

private:
    /** Whether the manager frames a window mapped now (30 s at most). */
    bool frames();

    pid_t child = 0;
    _XDisplay* probes = nullptr; // the connection that made the probe windows

    WindowManager (const WindowManager&) = delete;
    WindowManager& operator= (const WindowManager&) = delete;
};
