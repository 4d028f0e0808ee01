// The framework's X declarations, for this file only: they bring Xlib's macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ClickFocus.h"

#include "FrameworkEvents.h"
#include "SystemFocus.h"

namespace tindra
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
    /** The server's time of the button release on `window` that the framework is handling now;
        CurrentTime when it handles none there: a mouse-up it makes up itself, when a later event
        finds the button already up, comes with no release of its own. */
    ::Time releaseTime (::Window window)
    {
        const auto* event = frameworkevents::inHand();
        if (event == nullptr || event->type != ButtonRelease || event->xbutton.window != window)
            return CurrentTime;
        return event->xbutton.time;
    }
#endif

    /** Asks for the system's focus for a window of the plug-in's as of the release being handled. */
    void takeFocus (juce::ComponentPeer& peer)
    {
#if JUCE_LINUX || JUCE_BSD
        // The framework's own request carries no time (it would take the window's user time, which
        // it never sets), so the server cannot order it after a focus change the host made with a
        // real one: a late release would take the focus from a host entry the user clicked next.
        // With the release's time the server drops it when such a change came first.
        const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
        if (const auto time = releaseTime (window); time != CurrentTime && display != nullptr)
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSetInputFocus (display, window, RevertToParent, time);
            return;
        }
#endif
        peer.grabFocus();
    }
} // namespace

ClickFocus::ClickFocus (juce::Component& canvasToWatch, juce::Component& windowToFocus)
    : canvas (canvasToWatch), window (windowToFocus)
{
    canvas.addMouseListener (this, true);
    // For the time of the release that ends a click.
    frameworkevents::follow();
}

ClickFocus::~ClickFocus()
{
    canvas.removeMouseListener (this);
}

void ClickFocus::mouseDown (const juce::MouseEvent& e)
{
    // A control that takes the focus (a knob) keeps what its click gave it.
    for (auto* c = e.originalComponent; c != nullptr && c != &canvas; c = c->getParentComponent())
    {
        if (c->getWantsKeyboardFocus() && c->isEnabled())
        {
            picked = c;
            remember (*c);
            return;
        }
    }

    if (window.isShowing() && ! window.hasKeyboardFocus (false))
        window.grabKeyboardFocus();

    picked = &window;
    remember (window);
}

void ClickFocus::mouseUp (const juce::MouseEvent&)
{
    if (auto* c = picked.getComponent())
        keepKeys (*c);
    picked = nullptr;
}

void ClickFocus::keepKeys (juce::Component& picked)
{
    // Under a window manager a click on the window also reaches the host's top-level window, which
    // the manager asks to take the focus (stamped with the click's time). A host toolkit answers by
    // putting the focus on a window of its own, and when that answer reaches the display server
    // after the press gave us the focus, within the same millisecond, it wins: the click would end
    // with the keys in the host. The release comes after the host has answered (a hand holds the
    // button far longer than that), so here the window takes the focus back for what was picked.
    // Only from the host around the window: a window the click opened (an alert), or another
    // application, keeps what it took.
    auto* peer = picked.getPeer();
    if (peer == nullptr || ! picked.isShowing() || peer->isFocused()
        || ! systemfocus::restsInTheHostAround ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle()))
        return;

    takeFocus (*peer);
}

void ClickFocus::remember (juce::Component& picked)
{
    // The framework's native window remembers what held the keys when it last lost the system's
    // focus, and hands the keys back to that when the focus returns. Under a window manager a click
    // first moves the system's focus to the host's top-level window, before the click reaches us, so
    // that memory is of what held the keys before the click; the focus then comes back (the click
    // itself asks for it, or the host's embedding gives it) and would hand the keys back there. A
    // loss and a gain at once make the window remember the pick and leave the keys with it.
    auto* peer = picked.getPeer();
    if (peer == nullptr || ! picked.hasKeyboardFocus (false) || peer->getLastFocusedSubcomponent() == &picked)
        return;

    peer->handleFocusLoss();
    peer->handleFocusGain();
}
} // namespace tindra
