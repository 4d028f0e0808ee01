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

    Nothing of ours reads or writes that handler. The framework sets one of its own for good only in
    a stand-alone application. In a plug-in it touches the handler once in the life of its window
    system, as that starts (the first time anything asks for the desktop, before any window of ours
    and so before this is called): it tests whether the server shares images with it (for its
    pictures, and for the 32-bit visual that a display of depth 30 offers in place of one of depth
    24), trapping that test's errors by putting a handler of its own in and, two round trips later,
    the one before it back. A host thread that saves and restores the handler around its own traps
    meanwhile can end with the framework's handler left in; it only notes an error and returns, and
    the plug-in's module stays in the process so that it stays callable (plugin/PluginEntry.cpp).
    After that start the framework never touches the handler again.

    Call on the message thread (the one thread that reads the framework's connection) before the
    window is shown; again for every window, as the framework may have opened a new connection since.
    Elsewhere, and without an X display, this does nothing. */
void guardFrameworkRequests();

/** How many errors of the framework's connection have been kept from the host so far. */
int errorsKept();
} // namespace tindra::xguard
