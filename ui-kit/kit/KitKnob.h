#pragma once

#include "KitFonts.h"
#include "KitLayout.h"
#include "KitState.h"
#include "KnobLayout.h"
#include "KnobPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tindrakit
{
/** A photo-real rotary knob: dragged like a rotary control, hit only on its dial, painted by a KnobPainter. */
class Knob : public juce::Slider
{
public:
    Knob (const KitFonts& fonts, Finish finish, KnobSize size, const juce::String& title, juce::Colour accent);

    /** The visual state from the mouse, focus, enablement and the learning flag. */
    State state() const;

    /** The title, value line, sub-line and range labels around (or inside) the dial. */
    Layout layout() const;

    /** The bounds in the parent that a knob of this size needs for a dial of this diameter at this centre. */
    static juce::Rectangle<int> boundsFor (KnobSize size, juce::Point<float> centre, float diameter);

    KnobPainter painter;
    juce::String title;
    juce::String lowLabel, highLabel;
    /** The value line for a value; without it the knob shows none. */
    std::function<juce::String (double)> valueText;
    /** The sub-line for a value; without it the knob shows none. */
    std::function<juce::String (double)> subText;
    /** The smallest change the value line shows at a value: an arrow key moves the knob by the
        framework's step, or to the next value the line shows where that step is finer than the
        line, always landing on a value the line shows. Without it the arrow keys take the
        framework's step. */
    std::function<double (double)> shownStep;
    /** Called on a right click, which never moves the knob. */
    std::function<void()> onRightClick;
    const KitFonts& fonts;
    const KnobSize size;
    float diameter = 160.0f;
    /** The dial's centre in the knob's own coordinates. */
    juce::Point<float> centre;
    /** True from a right-click press until the next release. */
    bool rightDown = false;
    /** Set while MIDI learn waits for this knob's parameter. */
    bool learning = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** Puts the knob back to its return value for a double click of the primary button only. */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    bool keyPressed (const juce::KeyPress&) override;

protected:
    /** The value as a proportion of the range, as the parameter maps it. */
    float proportion();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace tindrakit
