#include "EditorFixture.h"

#include "Parameters.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const knobIds[] { DovaParams::delay, DovaParams::rotate, DovaParams::fine, DovaParams::center, DovaParams::trim };

/** A knob of the window moved with the arrow keys. */
class KnobArrowSteps : public EditorFixture
{
protected:
    static bool press (dovakit::RoomKnob& knob, int keyCode) { return knob.keyPressed (juce::KeyPress (keyCode)); }
    static juce::String shownText (dovakit::RoomKnob& knob) { return knob.valueText (knob.getValue()); }

    /** The framework slider's own arrow step: a hundredth of the range, as the knobs' ranges have no interval. */
    static double frameworkStep (dovakit::RoomKnob& knob) { return knob.getRange().getLength() / 100.0; }

    size_t undoSteps() const { return processor->undoHistory.stacks.undoStack.size(); }
    float real (const char* id) const { return processor->apvts.getRawParameterValue (id)->load(); }
};

// Each press moves by the framework's step where that is larger than what the line shows, lands on a
// value the line shows, and takes an undo step only when the line changes.
TEST_F (KnobArrowSteps, TheTextAfterUpAndAfterDown)
{
    struct Row
    {
        const char* knob;
        float value;
        const char* afterUp;
        const char* afterDown;
    };
    const Row rows[] {
        { DovaParams::delay, 0.0f, "0.2 MS", "0.0 MS" },
        { DovaParams::delay, 0.03f, "0.2 MS", "0.0 MS" },
        { DovaParams::delay, 7.34f, "7.5 MS", "7.1 MS" },
        { DovaParams::delay, 19.9f, "20.0 MS", "19.7 MS" },
        { DovaParams::delay, 20.0f, "20.0 MS", "19.8 MS" },
        { DovaParams::rotate, 0.0f, "1.8 DEG", "0.0 DEG" },
        { DovaParams::rotate, 9.0f, "11 DEG", "7.2 DEG" },
        { DovaParams::rotate, 9.9f, "12 DEG", "8.1 DEG" },
        { DovaParams::rotate, 9.95f, "12 DEG", "8.2 DEG" },
        { DovaParams::rotate, 10.0f, "12 DEG", "8.2 DEG" },
        { DovaParams::rotate, 90.0f, "92 DEG", "88 DEG" },
        { DovaParams::rotate, 179.6f, "180 DEG", "178 DEG" },
        { DovaParams::rotate, 180.0f, "180 DEG", "178 DEG" },
        { DovaParams::fine, 0.0f, "0.1 SMP", "0.0 SMP" },
        { DovaParams::fine, 0.46f, "0.6 SMP", "0.4 SMP" },
        { DovaParams::fine, 1.0f, "1.0 SMP", "0.9 SMP" },
        { DovaParams::center, 40.0f, "60 HZ", "40 HZ" },
        { DovaParams::center, DovaParams::defaultCenterHz, "140 HZ", "100 HZ" },
        { DovaParams::center, 980.0f, "1.0 KHZ", "960 HZ" },
        { DovaParams::center, 999.0f, "1.0 KHZ", "979 HZ" },
        { DovaParams::center, 1000.0f, "1.1 KHZ", "980 HZ" },
        { DovaParams::center, 1500.0f, "1.6 KHZ", "1.4 KHZ" },
        { DovaParams::center, 1960.0f, "2.0 KHZ", "1.9 KHZ" },
        { DovaParams::center, 2000.0f, "2.0 KHZ", "1.9 KHZ" },
        { DovaParams::trim, -24.0f, "-23.6 DB", "-24.0 DB" },
        { DovaParams::trim, 0.0f, "+0.4 DB", "-0.4 DB" },
        { DovaParams::trim, 0.04f, "+0.4 DB", "-0.4 DB" },
        { DovaParams::trim, 11.8f, "+12.0 DB", "+11.4 DB" },
        { DovaParams::trim, 12.0f, "+12.0 DB", "+11.6 DB" },
    };

    auto& e = open();
    for (const auto& row : rows)
    {
        auto& knob = *e.knobFor (row.knob);
        for (const auto up : { true, false })
        {
            e.setParam (row.knob, row.value);
            processor->undoHistory.clear();
            const auto before = real (row.knob);
            const auto shown = shownText (knob);
            SCOPED_TRACE (juce::String (row.knob) + " at " + juce::String (row.value) + " (" + shown + "), " + (up ? "Up" : "Down"));

            EXPECT_TRUE (press (knob, up ? juce::KeyPress::upKey : juce::KeyPress::downKey));
            const auto after = shownText (knob);
            EXPECT_EQ (after, juce::String (up ? row.afterUp : row.afterDown));

            // The value lands on one the line shows: its text is the text of its own rounding.
            EXPECT_EQ (knob.valueText (knob.getValue()), knob.valueText (real (row.knob)));

            // A press that changes nothing shown changes nothing at all, and leaves nothing to undo.
            const auto changed = after != shown;
            EXPECT_EQ (undoSteps(), changed ? 1u : 0u);
            if (! changed)
            {
                EXPECT_EQ (real (row.knob), before);
            }
        }
    }
}

// Holding a key crosses a whole range in about a hundred presses at most, each press changing the
// line, moving by at least the framework's step (or to the end of the range) and by no more than one
// shown value beyond the larger of that step and the line's own.
TEST_F (KnobArrowSteps, PressesAcrossEachRange)
{
    struct Row
    {
        const char* knob;
        int most;
    };
    // Measured each way: 100 presses for delay, 91 for rotate, 10 for fine, 58 for center, 90 for trim.
    const Row rows[] {
        { DovaParams::delay, 100 },
        { DovaParams::rotate, 100 },
        { DovaParams::fine, 10 },
        { DovaParams::center, 100 },
        { DovaParams::trim, 100 },
    };

    auto& e = open();
    for (const auto& row : rows)
    {
        auto& knob = *e.knobFor (row.knob);
        const auto range = knob.getRange();
        const auto step = frameworkStep (knob);

        for (const auto up : { true, false })
        {
            SCOPED_TRACE (juce::String (row.knob) + (up ? ", Up from the start" : ", Down from the end"));
            e.setParam (row.knob, (float) (up ? range.getStart() : range.getEnd()));
            const auto goal = up ? range.getEnd() : range.getStart();

            int presses = 0;
            while (knob.getValue() != goal && presses <= 1000)
            {
                const auto value = knob.getValue();
                const auto shown = shownText (knob);
                ASSERT_TRUE (press (knob, up ? juce::KeyPress::upKey : juce::KeyPress::downKey));
                ++presses;

                const auto moved = std::abs (knob.getValue() - value);
                ASSERT_NE (shownText (knob), shown) << "press " << presses << " at " << value;
                if (knob.getValue() != goal)
                {
                    EXPECT_GE (moved, step * 0.97) << "press " << presses << " at " << value;
                }

                // No further than the coarser of the framework's step and the line's own, plus one
                // shown value for landing on the line.
                const auto shownStepThere = std::max (knob.shownStep (value), knob.shownStep (knob.getValue()));
                EXPECT_LE (moved, std::max (step, shownStepThere) + shownStepThere * 1.01) << "press " << presses << " at " << value;
            }

            EXPECT_LE (presses, row.most);
        }
    }
}

TEST_F (KnobArrowSteps, EveryPressChangesTheShownValueAndTheOppositeOneBringsItBack)
{
    auto& e = open();
    for (auto* id : knobIds)
    {
        auto& knob = *e.knobFor (id);
        auto& p = parameter (id);
        const auto top = knob.valueText (p.getNormalisableRange().end);

        // Evenly along the dial, so the skewed ranges are sampled where they are fine as well as coarse.
        constexpr int points = 400;
        for (int i = 0; i <= points; ++i)
        {
            const auto value = p.convertFrom0to1 ((float) i / (float) points);
            e.setParam (id, value);
            const auto shown = shownText (knob);
            SCOPED_TRACE (juce::String (id) + " at " + juce::String (value, 4) + " showing " + shown);

            // Where the line already shows the top, Up has nowhere to go: Down goes first.
            const auto upFirst = shown != top;
            const auto first = upFirst ? juce::KeyPress::upKey : juce::KeyPress::downKey;
            const auto second = upFirst ? juce::KeyPress::downKey : juce::KeyPress::upKey;
            ASSERT_TRUE (press (knob, first));
            const auto moved = shownText (knob);
            const auto landed = knob.getValue();
            EXPECT_NE (moved, shown);
            ASSERT_TRUE (press (knob, second));
            const auto back = shownText (knob);

            // Two kinds of press cannot always be undone by the opposite one, as several values lead
            // to the same place: one that reaches the end of the range, and one that crosses into a
            // coarser readout (tenths of a degree to whole ones, hertz to kilohertz). The opposite
            // press is then an ordinary one from where the first landed, and the first key takes the
            // line back to what it showed after the first press.
            const auto atAnEnd = landed == p.getNormalisableRange().end || landed == p.getNormalisableRange().start;
            const auto coarser = knob.shownStep (landed) > knob.shownStep (value);
            if (back != shown && (atAnEnd || coarser))
            {
                const auto backwards = std::abs (knob.getValue() - landed);
                const auto step = frameworkStep (knob);
                EXPECT_NE (back, moved);
                EXPECT_GE (backwards, step * 0.97);
                EXPECT_LE (backwards, std::max (step, knob.shownStep (landed)) + knob.shownStep (knob.getValue()) * 1.01);
                ASSERT_TRUE (press (knob, first));
                EXPECT_EQ (shownText (knob), moved) << "after " << back;
                continue;
            }

            EXPECT_EQ (back, shown) << "after " << moved;
        }
    }
}
} // namespace
