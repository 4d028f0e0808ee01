#include "WindowManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
/** The window a window manager names on the root as its own, if that window still exists. */
bool managerAnnounced (::Display* display)
{
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &remaining, &data) != Success)
        return false;

    ::Window announced = None;
    if (data != nullptr && items == 1 && format == 32)
        announced = (::Window) * reinterpret_cast<unsigned long*> (data);
    if (data != nullptr)
        XFree (data);

    if (announced == None)
        return false;

    // A manager that has gone leaves the property behind; its window goes with it.
    auto* handler = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes {};
    const auto exists = XGetWindowAttributes (display, announced, &attributes) != 0;
    XSync (display, False);
    XSetErrorHandler (handler);
    return exists;
}
} // namespace

bool WindowManager::framed (::Display* display, unsigned long window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return false;
    if (children != nullptr)
        XFree (children);
    return parent != root;
}

WindowManager::~WindowManager()
{
    if (probes != nullptr)
        XCloseDisplay (probes);

    if (child == 0)
        return;

    kill (child, SIGTERM);
    int status = 0;
    waitpid (child, &status, 0);
}

bool WindowManager::wanted()
{
    const auto* value = std::getenv ("KEELMARK_WINDOW_MANAGER");
    return value != nullptr && *value != 0 && std::string (value) != "0";
}

bool WindowManager::running()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const auto announced = managerAnnounced (display);
    XCloseDisplay (display);
    return announced;
}

bool WindowManager::frames()
{
    // The probes' connection stays open for the life of this object: the server hands the window ids
    // of a closed connection to the next one that opens, and a manager that heard late of a probe's
    // end would take the host's new window of the same id for the probe and shrink it to the probe's
    // size as it let go of it.
    if (probes == nullptr)
        probes = XOpenDisplay (nullptr);
    auto* display = probes;
    if (display == nullptr)
        return false;

    // A manager announces itself a moment before it handles windows, and one mapped in that moment
    // stays unmanaged: so probe windows, one after another, until one is framed.
    bool managed = false;
    const auto limit = juce::Time::getMillisecondCounter() + 30000;
    while (! managed && juce::Time::getMillisecondCounter() < limit)
    {
        const auto probe = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow (display, probe);
        XSync (display, False);

        for (int i = 0; i < 25 && ! managed; ++i)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            managed = framed (display, probe);
        }

        XDestroyWindow (display, probe);
        XSync (display, False);
    }

    return managed;
}

bool WindowManager::settled (const juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return false;

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    // Framed is not yet shown: the manager maps its frame after it has reparented the window.
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    ::Window child = 0;
    int x = 0, y = 0;
    XWindowAttributes attributes {};
    const auto placed = framed (display, window)
                        && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable
                        && XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    XCloseDisplay (display);

    return placed && topLevel.getScreenPosition() == juce::Point<int> (x, y);
}

bool WindowManager::start()
{
    if (running())
        return frames();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    char program[] = "openbox";
    char noSession[] = "--sm-disable";
    char* arguments[] = { program, noSession, nullptr };
    const auto spawned = posix_spawnp (&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
    {
        child = 0;
        return false;
    }

    const auto limit = juce::Time::getMillisecondCounter() + 30000;
    while (juce::Time::getMillisecondCounter() < limit)
    {
        if (running())
            return frames();

        if (int status = 0; waitpid (child, &status, WNOHANG) == child)
        {
            child = 0;
            return false;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return false;
}
