#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tindra
{
/** Keyboard travel in the window. Tab and Shift+Tab go round the controls on the canvas that take the
    focus (the knobs, the only ones that draw it), wrapping at either end; from the window itself they
    enter at the first or the last, so the window, which shows no focus, is never a stop of its own.
    A click on something that takes no focus finds no default control here: the focus passes up to
    the window instead of to a control the user did not pick. */
class CanvasTravel : public juce::KeyboardFocusTraverser
{
public:
    /** Travel over the controls on `canvas`. */
    explicit CanvasTravel (juce::Component& canvas);

    juce::Component* getDefaultComponent (juce::Component* parent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;

private:
    /** The control after (or before) `current` in the round. */
    juce::Component* step (juce::Component* current, bool forwards);
    std::vector<juce::Component*> controls();

    juce::Component& canvas;
};
} // namespace tindra
