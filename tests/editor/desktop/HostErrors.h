#pragma once

// After every framework and test header: Xlib's macros (None, Bool, KeyPress...) collide with their names.
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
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
} // namespace hosterrors
