/*
 * Sends keyboard travel through step, which looks the current component up in a freshly gathered
 * list of the canvas's controls. Nothing is cached, so a control that is hidden or disabled drops
 * out at the next key press.
 */
#include "CanvasTravel.h"

#include <algorithm>

namespace tindra
{
CanvasTravel::CanvasTravel (juce::Component& canvasToTravel)
    : canvas (canvasToTravel)
{
}

juce::Component* CanvasTravel::getDefaultComponent (juce::Component*)
{
    return nullptr;
}

juce::Component* CanvasTravel::getNextComponent (juce::Component* current)
{
    return step (current, true);
}

juce::Component* CanvasTravel::getPreviousComponent (juce::Component* current)
{
    return step (current, false);
}

std::vector<juce::Component*> CanvasTravel::getAllComponents (juce::Component* parent)
{
    // A parent that contains the canvas gets the same list as the canvas itself; other parents
    // keep the framework's answer.
    if (parent != nullptr && (parent == &canvas || parent->isParentOf (&canvas)))
        return controls();

    return juce::KeyboardFocusTraverser::getAllComponents (parent);
}

std::vector<juce::Component*> CanvasTravel::controls()
{
    // Visible and enabled ones only, in the framework's reading order (top to bottom, left to right).
    return juce::KeyboardFocusTraverser::getAllComponents (&canvas);
}

juce::Component* CanvasTravel::step (juce::Component* current, bool forwards)
{
    const auto round = controls();
    const auto found = std::find (round.begin(), round.end(), current);

    if (found != round.end())
    {
        const auto index = (size_t) std::distance (round.begin(), found);
        // Going back adds size - 1 instead of subtracting 1, so the unsigned index cannot wrap
        // below zero: with 5 controls, 0 becomes (0 + 4) % 5 = 4.
        return round[(index + (forwards ? 1 : round.size() - 1)) % round.size()];
    }

    if (current == &canvas || current->isParentOf (&canvas))
        return round.empty() ? nullptr : (forwards ? round.front() : round.back());

    // Something over the canvas (a card, the notices) keeps the framework's own travel.
    return forwards ? juce::KeyboardFocusTraverser::getNextComponent (current)
                    : juce::KeyboardFocusTraverser::getPreviousComponent (current);
}
} // namespace tindra
