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
        if (c->getWantsKeyboardFocus() && c->isEnabled())
            return;

    if (window.isShowing() && ! window.hasKeyboardFocus (false))
        window.grabKeyboardFocus();
}
} // namespace tindra
