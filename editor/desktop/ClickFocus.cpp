#include "ClickFocus.h"

namespace tindra
{
ClickFocus::ClickFocus (juce::Component& canvasToWatch, juce::Component& windowToFocus)
    : canvas (canvasToWatch), window (windowToFocus)
{
    canvas.addMouseListener (this, true);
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
            remember (*c);
            return;
        }
    }

    if (window.isShowing() && ! window.hasKeyboardFocus (false))
        window.grabKeyboardFocus();

    remember (window);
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
