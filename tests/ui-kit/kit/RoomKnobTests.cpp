/*
 * Checks where the room knob sits, what it lays out and paints, and how its wheel events become
 * undo steps. The plain tests build a knob from a canvas centre and a diameter, then read its
 * bounds, layouts and pixels. The WheelGrouping tests send wheel and key events to a fixture's
 * knob; the attachment passes the change to the parameter, and the undo history hears it there.
 * Their times are milliseconds on a clock the fixture sets at each notch, so no test waits.
 */
#include "KnobUndoFixture.h"

#include <Palette.h>
#include <RoomKnob.h>

#include <gtest/gtest.h>

using tindrakit::Finish;
using tindrakit::KnobSize;

namespace
{
const tindra::Palette& p = tindra::palette();

std::unique_ptr<dovakit::RoomKnob> roomKnob (KnobSize size, const char* title, juce::Point<float> centre, float diameter)
{
    return std::make_unique<dovakit::RoomKnob> (kittest::kitFonts(), Finish::pearl, size, title, p.accent, centre, diameter);
}

using WheelGrouping = kittest::KnobUndoFixture;
} // namespace

TEST (RoomKnob, PlacesTheFiveKnobsOfTheWindow)
{
    struct Case
    {
        const char* title;
        KnobSize size;
        juce::Point<float> centre;
        float diameter;
        juce::Rectangle<int> bounds;
        // The dial's centre seen from the knob's own corner, that is centre minus bounds position:
        // for Trim, 178 - 147 = 31 and 572 - 545 = 27.
        juce::Point<float> inside;
    };

    const Case cases[] = {
        { "Delay", KnobSize::large, { 168.0f, 300.0f }, 150.0f, { 53, 197, 230, 224 }, { 115.0f, 103.0f } },
        { "Rotate", KnobSize::large, { 792.0f, 300.0f }, 150.0f, { 677, 197, 230, 224 }, { 115.0f, 103.0f } },
        { "Fine", KnobSize::medium, { 168.0f, 488.0f }, 56.0f, { 100, 437, 136, 101 }, { 68.0f, 51.0f } },
        { "Center", KnobSize::medium, { 792.0f, 488.0f }, 56.0f, { 724, 437, 136, 101 }, { 68.0f, 51.0f } },
        { "Trim", KnobSize::small, { 178.0f, 572.0f }, 22.0f, { 147, 545, 62, 55 }, { 31.0f, 27.0f } },
    };

    for (auto& c : cases)
    {
        const auto knob = roomKnob (c.size, c.title, c.centre, c.diameter);
        EXPECT_EQ (knob->getBounds(), c.bounds) << c.title;
        EXPECT_EQ (knob->centre, c.inside) << c.title;
        EXPECT_FLOAT_EQ (knob->diameter, c.diameter) << c.title;

        // The dial's edge plus four hits; one more does not.
        const auto reach = (int) (c.diameter / 2.0f + 4.0f);
        // For a diameter of 22 the reach is 15, so from x 31 the pixel at 46 hits and the one at
        // 47 misses.
        EXPECT_TRUE (knob->hitTest ((int) c.inside.x + reach, (int) c.inside.y)) << c.title;
        EXPECT_FALSE (knob->hitTest ((int) c.inside.x + reach + 1, (int) c.inside.y)) << c.title;
    }
}

TEST (RoomKnob, CompactLayoutAlwaysHasTwoTextsAndTheDial)
{
    auto trim = roomKnob (KnobSize::small, "Trim", { 178.0f, 572.0f }, 22.0f);

    // With no valueText set the second text is empty yet still in the list, so index 1 means the
    // value in both states.
    const auto bare = trim->kitLayout();
    ASSERT_EQ (bare.texts.size(), 2u);
    EXPECT_EQ (bare.texts[0].text, "TRIM");
    // Both text areas are 80 wide and centred on the dial at x 31 (-9 + 40), so they reach past
    // the 62-unit box on either side.
    EXPECT_EQ (bare.texts[0].area, juce::Rectangle<float> (-9.0f, 1.0f, 80.0f, 14.0f));
    EXPECT_EQ (bare.texts[0].colour, p.text);
    EXPECT_FLOAT_EQ (bare.texts[0].font.getHeight(), 11.0f);
    EXPECT_FALSE (bare.texts[0].halo);
    EXPECT_EQ (bare.texts[1].text, "");
    EXPECT_EQ (bare.texts[1].area, juce::Rectangle<float> (-9.0f, 41.0f, 80.0f, 13.0f));
    ASSERT_EQ (bare.shapes.size(), 1u);
    EXPECT_EQ (bare.shapes[0], juce::Rectangle<float> (20.0f, 16.0f, 22.0f, 22.0f));

    trim->valueText = [] (double v)
    { return juce::String (v, 1) + " dB"; };
    trim->setEnabled (false);
    const auto l = trim->kitLayout();
    EXPECT_EQ (l.texts[0].colour, p.textDim);
    EXPECT_EQ (l.texts[1].text, "0.0 DB");
    EXPECT_EQ (l.texts[1].colour, p.textDim);

    // The inspection layout: the same texts without halo, the dial as a mark.
    const auto check = trim->checkLayout();
    ASSERT_EQ (check.texts.size(), 2u);
    EXPECT_EQ (check.texts[1].text, "0.0 DB");
    EXPECT_EQ (check.texts[1].area, l.texts[1].area);
    EXPECT_FALSE (check.texts[1].flag);
    ASSERT_EQ (check.shapes.size(), 1u);
    EXPECT_EQ (check.shapes[0].kind, 1);
}

TEST (RoomKnob, LargeKnobsUseTheKitLayout)
{
    auto delay = roomKnob (KnobSize::large, "Delay", { 168.0f, 300.0f }, 150.0f);
    delay->valueText = [] (double v)
    { return juce::String (v, 2) + " ms"; };
    delay->lowLabel = "0";

    const auto l = delay->kitLayout();
    ASSERT_EQ (l.texts.size(), 4u);
    EXPECT_EQ (l.texts[0].text, "DELAY");
    EXPECT_EQ (l.texts[1].text, "0.00");
    EXPECT_EQ (l.texts[2].text, "MS");
    EXPECT_EQ (l.texts[3].text, "0");
    // The dial's box is centred on (115, 103), the inner centre the placement test expects: 40 +
    // 75 and 28 + 75.
    EXPECT_EQ (l.shapes[0], juce::Rectangle<float> (40.0f, 28.0f, 150.0f, 150.0f));
}

TEST (RoomKnob, PaintsAtBothScales)
{
    for (auto size : { KnobSize::large, KnobSize::small })
    {
        auto knob = size == KnobSize::large ? roomKnob (size, "Delay", { 168.0f, 300.0f }, 150.0f) : roomKnob (size, "Trim", { 178.0f, 572.0f }, 22.0f);
        knob->setValue (knob->getMaximum());

        for (float scale : { 1.0f, 2.0f })
        {
            const auto image = kittest::paint (*knob, scale);
            EXPECT_EQ (image.getWidth(), (int) (knob->getWidth() * scale));
            // The dial's face is drawn at the dial's own centre; a corner of the box stays clear.
            EXPECT_GT (kittest::at (image, scale, knob->centre.x, knob->centre.y + 2.0f).getAlpha(), 250);
            EXPECT_EQ (image.getPixelAt (0, image.getHeight() - 1).getAlpha(), 0);
        }
    }
}

TEST_F (WheelGrouping, CloseWheelEventsAreOneUndoStep)
{
    // Gaps of 300, 600 and 500 ms: one burst, however long it lasts.
    for (double t : { 0.0, 300.0, 900.0, 1400.0 })
        wheel (t);

    const auto afterFirstBurst = value();
    EXPECT_GT (afterFirstBurst, 0.0f);
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_EQ (history.suspendCount.load(), 0);

    // A gap of exactly 650 ms starts a new step.
    wheel (2050.0);
    EXPECT_EQ (undoSteps(), 2u);
    EXPECT_EQ (knob.lastWheelMs, 2050.0);

    history.undo();
    EXPECT_FLOAT_EQ (value(), afterFirstBurst);
    history.undo();
    EXPECT_FLOAT_EQ (value(), 0.0f);
}

TEST_F (WheelGrouping, ABurstThatStartsWithoutAGestureStillTakesItsOwnStep)
{
    // An earlier change, undoable on its own.
    knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    const auto beforeBurst = value();
    ASSERT_EQ (undoSteps(), 1u);

    // The burst opens with a notch that moves nothing (zero delta), then moves.
    wheel (10000.0, 0.0f);
    // The first notch that changes the value. It comes 200 ms after the idle one, within the
    // grouping time, yet must open a step of its own; joined to the step on top of the stack, it
    // would make one undo take back the key press too.
    wheel (10200.0);
    wheel (10400.0);
    EXPECT_GT (value(), beforeBurst);
    EXPECT_EQ (undoSteps(), 2u);

    history.undo();
    EXPECT_FLOAT_EQ (value(), beforeBurst);
}

TEST_F (WheelGrouping, AnotherGestureEndsTheBurst)
{
    wheel (0.0);
    knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    const auto afterKey = value();
    // Only 200 ms after the first notch, well under 650, but the key press in between has closed
    // the burst. Merged into an earlier step, this notch could not be undone back to afterKey.
    wheel (200.0);
    EXPECT_EQ (undoSteps(), 3u);

    history.undo();
    EXPECT_FLOAT_EQ (value(), afterKey);
}

TEST_F (WheelGrouping, WithoutAHistoryTheTimeIsStillKept)
{
    // The history still hears the gesture through the parameter; only the knob does not know it.
    knob.undoHistory = nullptr;
    wheel (5000.0);
    EXPECT_EQ (knob.lastWheelMs, 5000.0);
    EXPECT_EQ (undoSteps(), 1u);

    knob.undoHistory = &history;
    const auto afterUngrouped = value();
    // This comes 300 ms after the notch that the knob handled without a history. The knob kept
    // that time, so the event joins the step the history had recorded on its own.
    wheel (5300.0);
    EXPECT_GT (value(), afterUngrouped);
    EXPECT_EQ (undoSteps(), 1u) << "grouped with the event before the history was set";
}

TEST_F (WheelGrouping, SuspendCountIsLoweredWhenTheSliderThrows)
{
    wheel (0.0);
    knob.onDragStart = []
    { throw std::runtime_error ("listener failure"); };
    // The first notch opened the burst, so this one at 100 ms is a grouped event, and the
    // exception leaves from inside the slider's handling. The count has to drop during unwinding,
    // because ordinary statements after the throw are skipped.
    EXPECT_THROW (wheel (100.0), std::runtime_error);
    EXPECT_EQ (history.suspendCount.load(), 0);
}
