#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace
{
/** The full path of a program on the PATH, or empty. */
juce::String pathOf (const char* program)
{
    const auto* path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", ""))
    {
        const auto candidate = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (program).getFullPathName();
        if (folder.isNotEmpty() && ::access (candidate.toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}
} // namespace

VirtualDisplay::VirtualDisplay (int depth, bool sharedMemory, int width, int height)
{
    // The server picks a free display number itself and writes it to the pipe once it listens.
    int pipeEnds[2] = { -1, -1 };
    if (::pipe (pipeEnds) != 0)
    {
        error = "no pipe";
        return;
    }

    const auto fd = juce::String (pipeEnds[1]);
    const auto screen = juce::String (width) + "x" + juce::String (height) + "x" + juce::String (depth);
    std::vector<juce::String> words { "Xvfb", "-displayfd", fd, "-screen", "0", screen, "-noreset", "-nolisten", "tcp" };
    if (! sharedMemory)
        words.insert (words.end(), { "-extension", "MIT-SHM" });
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (const_cast<char*> (w.toRawUTF8()));
    argv.push_back (nullptr);

    const auto program = pathOf ("Xvfb");
    if (program.isEmpty())
    {
        ::close (pipeEnds[0]);
        ::close (pipeEnds[1]);
        error = "no Xvfb on the PATH";
        return;
    }

    // The server must end with this process even when ctest kills it at a time-out, where no
    // destructor runs: the kernel sends it SIGKILL when the thread that started it ends. Between fork
    // and exec the child calls only what is safe in a copy of a process that runs other threads
    // (the framework's), so everything it needs is made before.
    const auto* path = program.toRawUTF8();
    const auto parent = ::getpid();
    server = ::fork();
    if (server == 0)
    {
        ::close (pipeEnds[0]);
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before the request above: nothing would then kill the server.
        if (::getppid() != parent)
            ::_exit (1);
        ::execv (path, argv.data());
        ::_exit (127);
    }
    ::close (pipeEnds[1]);
    if (server < 0)
    {
        ::close (pipeEnds[0]);
        error = "could not start Xvfb";
        return;
    }

    // A loaded machine may take a while to start a server: wait for its word, not a time, up to 30 s.
    juce::String number;
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (! number.endsWithChar ('\n') && juce::Time::getMillisecondCounter() < end)
    {
        pollfd p { pipeEnds[0], POLLIN, 0 };
        if (::poll (&p, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read (pipeEnds[0], &c, 1) != 1)
            break;
        number += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
    }
    ::close (pipeEnds[0]);
    if (! number.endsWithChar ('\n'))
    {
        error = "Xvfb did not start at depth " + juce::String (depth);
        return;
    }

    const auto candidate = ":" + number.trim();
    auto* display = XOpenDisplay (candidate.toRawUTF8());
    if (display == nullptr)
    {
        error = "could not open " + candidate;
        return;
    }

    // The framework asks for these only if they exist, and a display without a window manager has none.
    for (const auto* atom : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE", "_NET_WM_PING" })
        XInternAtom (display, atom, False);
    XSync (display, False);
    connection = display;
    name = candidate;
}

VirtualDisplay::~VirtualDisplay()
{
    if (connection != nullptr)
        XCloseDisplay (static_cast<::Display*> (connection));
    if (server > 0)
    {
        ::kill (server, SIGTERM);
        int status = 0;
        while (::waitpid (server, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
}
