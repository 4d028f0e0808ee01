#pragma once

#include "KitKnob.h"
#include "Layout.h"

#include <UndoHistory.h>

#include <functional>

namespace dovakit
{
/** The product's knob: placed from a centre and diameter, compact when small, wheel bursts as one undo step. */
class RoomKnob : public tindrakit::Knob
{
public:
    /** centre is in the parent's coordinates; the knob sets its own bounds. */
    RoomKnob (const tindrakit::KitFonts& fonts,
        tindrakit::Finish finish,
        tindrakit::KnobSize size,
        const juce::String& title,
        juce::Colour accent,
        juce::Point<float> centre,
        float diameter);

    /** The knob's texts and dial square in its own coordinates; the small size has its own compact rows. */
    tindrakit::Layout kitLayout() const;

    /** kitLayout() as an inspection layout. */
    tindra::Layout checkLayout() const;

    const juce::String title;
    const tindrakit::KnobSize size;
    float diameter;
    /** The processor's history, suspended during wheel bursts; not owned, may be null. */
    dova::UndoHistory* undoHistory = nullptr;
    /** The dial's centre in the knob's own coordinates. */
    juce::Point<float> centre;
    const tindrakit::KitFonts* fonts;
    /** Time of the previous wheel event, in milliseconds of the clock. */
    double lastWheelMs = -1.0e9;
    /** The wheel-timing clock in milliseconds; the high-resolution millisecond counter unless replaced. */
    std::function<double()> clock;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;
    void startedDragging() override;

private:
    /** True once a gesture has really started in the current wheel burst (so its checkpoint exists). */
    bool burstHasGesture = false;
    bool inWheelMove = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomKnob)
};
} // namespace dovakit
