#pragma once

// After every framework and test header: Xlib's macros (None, Bool, KeyPress...) collide with their names.
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

/** The X error handling of a GTK host, as the tests stand in for it. */
namespace hosterrors
{
struct HostError
{
    ::Display* display;
    int code;
    int request;
};

/** What the host's handler heard. A GTK host's handler would end the process on any error; this one
    keeps them for the test to find. Errors of the host's other thread reach it too when a trap of
    that thread is undone, hence the lock. */
inline std::mutex heardLock;
inline std::vector<HostError> heard;

inline int handler (::Display* display, XErrorEvent* error)
{
    const std::scoped_lock lock (heardLock);
    heard.push_back ({ display, error->error_code, error->request_code });
    return 0;
}

/** A trap of a GTK host's thread: what its requests get wrong meanwhile it keeps to itself. */
inline std::atomic<int> trapped { 0 };

inline int trapHandler (::Display*, XErrorEvent*)
{
    ++trapped;
    return 0;
}

/** Once the host's threads are done: the handler installed is still the host's, and an error of the
    host's own request (a map of the window `gone`, destroyed) reaches it. */
inline void expectTheHostHearsItsOwnErrors (::Display* host, ::Window gone)
{
    EXPECT_EQ (XSetErrorHandler (handler), &handler) << "the handler installed afterwards is not the host's";
    heard.clear();
    XMapWindow (host, gone);
    XSync (host, False);
    ASSERT_EQ (heard.size(), 1u) << "an error of the host's own request did not reach its handler";
    EXPECT_EQ (heard.front().display, host);
    EXPECT_EQ (heard.front().code, BadWindow);
}
/** The id of a window of the host's that is gone: every request about it fails. */
inline ::Window goneWindow (::Display* host)
{
    const auto w = XCreateSimpleWindow (host, DefaultRootWindow (host), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (host, w);
    XSync (host, False);
    return w;
}

/** A GTK host's thread: it opens an error trap (saving the process's handler and putting its own in)
    around requests about a gone window on a connection of its own, and closes it again (putting the
    saved handler back), as fast as it can until it is stopped. A trap that waits for several answers
    in turn has one of its errors arrive whenever a handler put in by someone else meanwhile is in
    place; with `answerBetween`, it also waits for an answer with no trap open between traps. */
class TrappingThread
{
public:
    TrappingThread (::Window gone, int requestsPerTrap, bool answerBetween)
    {
        trapped = 0;
        thread = std::thread ([this, gone, requestsPerTrap, answerBetween]
            {
                auto* own = XOpenDisplay (nullptr);
                if (own == nullptr)
                    return;
                while (! stopping.load())
                {
                    const auto before = XSetErrorHandler (trapHandler);
                    for (int i = 0; i < requestsPerTrap; ++i)
                    {
                        XMapWindow (own, gone);
                        XSync (own, False);
                    }
                    XSetErrorHandler (before);
                    ++traps;

                    if (answerBetween)
                        XSync (own, False);
                }
                XCloseDisplay (own);
            });
    }

    ~TrappingThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    /** Waits, without running the message loop, until `more` traps have closed beyond those closed
        so far; false after 30 s. */
    bool waitForMore (int more) const
    {
        const auto mark = traps.load() + more;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (traps.load() < mark)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return true;
    }

    std::atomic<int> traps { 0 };

private:
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace hosterrors
