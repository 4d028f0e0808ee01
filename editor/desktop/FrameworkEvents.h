#pragma once

union _XEvent; // Xlib's XEvent

namespace tindra::frameworkevents
{
/** Hears of the events the framework reads from its own X connection, as it reads them: the
    framework hands them to its windows itself and tells nobody else of the X event behind a key
    or a click (which window it came to, its time on the server).

    Call on the message thread (the one thread that reads the framework's connection) before the
    window is shown; again for every window, as the framework may have started afresh since.
    Elsewhere, and without an X display, this does nothing, and nothing is ever heard. */
void follow();

/** Tells `watcher` of each event the framework reads before the framework handles it, and gives it
    null whenever the framework next asks whether more are pending (so by then it has finished
    handling the event before). One watcher at a time; null stops it. */
void watch (void (*watcher) (const _XEvent*));

/** The event the framework is handling now (the one it read last, until it next asks whether more
    are pending), or null. Only for the message thread, and only while the framework handles it. */
const _XEvent* inHand();
} // namespace tindra::frameworkevents
