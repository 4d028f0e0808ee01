#pragma once

union _XEvent; // Xlib's XEvent

namespace tindra::xguard
{
/** Keeps X errors of the window system's own requests away from the host.

    On Linux the framework talks to the X server on a connection of its own, and asks it about
    windows it does not own: the host's window that holds the view, the window manager's frames,
    whatever holds the keyboard focus. Any of them may be destroyed by its owner a moment before the
    request arrives, and the server then answers with an error (BadWindow). A plug-in has no X error
    handler of its own, so that error reaches the host's handler, and a GTK host ends the process on
    it, losing the user's session.

    Xlib calls the error handler only inside a call on the connection that got the error, so every
    call the framework makes through its table of Xlib functions runs with a handler of ours that
    drops the errors of the framework's connection and hands every other error (the host's own
    requests) to the handler that was there before. It is put back after each call: GTK installs its
    handler again at every error trap of its own, and nothing of ours may stay behind when the
    plug-in goes. A request that failed reports failure to the framework as it does when a window has
    gone, which is what it expects.

    Elsewhere, and without an X display, this does nothing. */
void guardFrameworkRequests();

/** How many errors of the framework's connection have been kept from the host so far. */
int errorsKept();

/** Hears of the events the framework reads from its connection: `watcher` gets each one before the
    framework handles it, and null whenever the framework next asks whether more are pending (so by
    then it has finished handling the event before). One watcher at a time; null stops it. The framework's table
    of Xlib functions is the one seam for both, so it is patched in one place. */
void watchEvents (void (*watcher) (const _XEvent*));
} // namespace tindra::xguard
