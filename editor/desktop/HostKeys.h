#pragma once

namespace juce
{
class Component;
}

namespace tindra::hostkeys
{
/** Keys the window does not use go on to the host.

    Once the plug-in's view holds the keyboard focus, the host hears no key at all on Linux: the X
    server sends every key to the focused window, and nothing passes on what the window leaves. So a
    key that no component of the window uses is sent on to the host's window that holds the view, as
    the host would have received it had it held the focus itself (same key, modifiers and time), its
    release following it. Keys the framework never hands to a component (modifiers, media keys, Menu,
    Pause, Print, Scroll Lock) go on as they come. The event goes to the client that made the host's
    window whatever it selects, so hosts that read their keys through the input extension (GTK 3 and
    4) hear it as well as those that read core events, each once. Only keys that came from the
    keyboard to the view's own window are passed on: one that arrived from outside (sent by a host or
    another program) never goes back, so no loop can arise.

    Which keys reach a component is told without converting them to text (see KeyReach), as they
    make text in the codeset the framework's text comes in (see KeyText). Elsewhere, and with an X
    library that lacks what that needs, the framework's own handling stays, and this does nothing. */

/** Starts watching the window system's key events; call before the window is shown. */
void install();

/** Passes the key now being handled on to the host's window that holds `window`'s view, when it is
    a key from the keyboard to that view. True when it was passed on. */
bool passOn (juce::Component& window);
} // namespace tindra::hostkeys
