#pragma once

#include "Fonts.h"
#include "Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra
{
/** The footer's small stereo meter: a caption, two rows of sixteen LEDs and a readout in dB. */
class LedMeter : public juce::Component
{
public:
    LedMeter (const Fonts& fonts, const juce::String& caption);

    /** Takes the highest linear peaks since the last push and the time that passed; repaints what changed. */
    void push (float peakLeft, float peakRight, double seconds);

    /** The caption, readout and channel letters as text runs, and the LED field as a box. */
    Layout layout() const;

    void paint (juce::Graphics&) override;

    /** Segments lit at a level: all sixteen from -1.5 dB, none below -46.5 dB. */
    static int litCount (float db);

    /** The readout for a level: one decimal and " DB", or "-INF DB" at or below -48.5. */
    static juce::String readoutText (float db);

    /** The area to repaint when a row's lit count changes from one count to another. */
    static juce::Rectangle<int> segmentRepaintArea (int fromCount, int toCount, float rowCentre);

    /** The area to repaint when the readout's text changes. */
    static juce::Rectangle<int> readoutRepaintArea (int width, int height);

    /** Centre height of the left (upper) and right (lower) row in a meter of this height. */
    static float rowCentre (bool right, int height);

    const Fonts& fonts;
    const juce::String caption;

    /** Displayed level of each channel, in dB. */
    float leftDb = -100.0f, rightDb = -100.0f;
    /** The level the readout shows: the higher displayed level after the last push. */
    float readoutDb = -100.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedMeter)
};
} // namespace tindra
