#pragma once

/** The framework's own connection to the X display, as the tests need to see it: kept apart from the
    framework's headers, whose X declarations bring Xlib's macros with them. Without a display the
    questions to the connection report nothing. */
namespace frameworkconnection
{
/** Whether the framework's window system has started in this process (it opens its connection as
    it starts), without starting it. */
bool started();

/** Asks the display server for an answer on the framework's connection and waits for it, away from
    the framework's event handling, as the framework does when it closes one of its windows: whatever
    the server sent before the answer is read into the connection's queue on the way. */
void waitForAnAnswer();

/** How many events the framework's connection holds read but not yet handed to the framework. */
int eventsWaiting();

/** The symbol of a key code in a group (at its first level) in the framework's connection's keyboard
    map as that connection knows it now: a change of the display's map reaches it with the events that
    tell of it. Looking it up makes no text. */
unsigned long keySymbol (unsigned int keycode, int group);
} // namespace frameworkconnection
