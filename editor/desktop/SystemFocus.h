#pragma once

/** Where the system's keyboard focus rests, as far as taking it back is concerned. */
namespace tindra::systemfocus
{
/** Whether the system's keyboard focus rests where taking it harms no other application: on no
    window, on the screen's root (a closed pop-up of this plug-in leaves it there), on the window
    manager's own window (where a manager rests it when it gives it to no client) or on a window of
    this plug-in. False wherever that cannot be told, so that nothing is taken there: on every
    platform but Linux, and with no connection to the display. */
bool restsWithNoOtherApplication();

/** Whether the system's keyboard focus rests on another window inside the same top-level window as
    `view` (a native window of the plug-in's): on the host's window that holds it, or on one of the
    host's windows beside it. Asks the display where the focus window lies, so call it only with the
    framework's connection guarded (XRequestGuard): that window may be gone, and then this is false.
    False on every platform but Linux. */
bool restsInTheHostAround (unsigned long view);

/** Whether a native X window is one of this plug-in's own (the framework's window of one of its
    components); told without asking the display about it. False on every platform but Linux. */
bool isPlugInWindow (unsigned long window);
} // namespace tindra::systemfocus
