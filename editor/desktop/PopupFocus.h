#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tindra
{
/** Where the keyboard goes once one of the window's pop-ups (a menu, an alert, a file dialog) closes.

    A pop-up is a native window of its own. A click in it gives it the system's keyboard focus, so when
    it closes the plug-in's window no longer has that focus: the next key press then reaches no
    component of the window (or only the host's frame around it), and when the window does hear that
    it has the focus again the framework hands it to whatever held it before the pop-up, taking it from
    what a menu entry opened (the update card, say). Every pop-up of the window closes through here,
    which puts this right once, whichever way it closed and whatever it led to. */
namespace popupfocus
{
/** Shows `menu` asynchronously with `options`. While `window` exists, `chosen` gets the result (0 when
    the menu was dismissed); then the keyboard goes to what the entry opened, or else back to what held
    it before the menu, or else to `window`. */
void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, juce::Component& window, std::function<void (int)> chosen);

/** A modal callback for an alert over `window`: runs `then` with the alert's result, and once the
    alert has gone, gives `window` the keyboard back (unless something else of the plug-in took it). */
juce::ModalComponentManager::Callback* keysBackAfterAlert (juce::Component& window, std::function<void (int)> then = {});

/** Gives `window` the keyboard back after a pop-up of its own closed, once what is queued has run, so
    that a window the pop-up's end opened or closed is settled first. */
void keysBackLater (juce::Component& window);

/** Hands the keyboard on after a pop-up of `window` closed: to the focused component when it shows,
    else to `heldBefore` when it shows, else to `window`. With `userClosed` (the user chose in the
    pop-up, so this window is the one in use) the window's native focus is taken back from the closed
    pop-up; otherwise (a menu may have closed because another application took over) it is taken back
    only where the system's focus rests on no other application's window. */
void handKeysOn (juce::Component& window, juce::Component* heldBefore, bool userClosed);
} // namespace popupfocus
} // namespace tindra
