#pragma once

namespace tindra::xguard
{
/** Keeps X errors of the window system's own connection away from the host, without touching the
    host's error handler.

    On Linux the framework talks to the X server on a connection of its own, and asks it about
    windows it does not own: the host's window that holds the view, the window manager's frames,
    whatever holds the keyboard focus. Any of them may be destroyed by its owner a moment before the
    request arrives, and the server then answers with an error (BadWindow). Xlib hands every error to
    one handler per process, the host's, and a GTK host ends the process on it, losing the user's
    session.

    Xlib also lets a client look at the errors of one connection before that handler: a converter per
    error code, kept in the connection itself. Ours drops every error of the framework's connection,
    so none reaches the host, and the process-wide handler is never installed, swapped or put back:
    the host's threads use it at the same time, and a GTK host saves and restores it around its own
    error traps. A request that failed reports failure to the framework as it does when a window has
    gone, which is what it expects.

    The framework leaves that handler alone too: it sets its own only in a stand-alone application,
    and the build turns its shared-memory images off (cmake/Plugin.cmake). Its test for them, run
    once as it opened its connection, swapped the handler around a round trip to the server, and a
    host thread that saved and restored it meanwhile could leave the wrong one installed for good.
    The window's pictures go through the ordinary image request instead (see ServerPixels.h).

    Call on the message thread (the one thread that reads the framework's connection) before the
    window is shown; again for every window, as the framework may have opened a new connection since.
    Elsewhere, and without an X display, this does nothing. */
void guardFrameworkRequests();

/** How many errors of the framework's connection have been kept from the host so far. */
int errorsKept();
} // namespace tindra::xguard
