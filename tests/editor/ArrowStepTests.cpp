#include "EditorFixture.h"

#include "Parameters.h"

namespace
{
/** A knob of the window taken through its whole range, one arrow press at a time. */
class KnobArrowSteps : public EditorFixture
{
protected:
    static bool press (dovakit::RoomKnob& knob, int keyCode) { return knob.keyPressed (juce::KeyPress (keyCode)); }
    static juce::String shownText (dovakit::RoomKnob& knob) { return knob.valueText (knob.getValue()); }
};

TEST_F (KnobArrowSteps, EveryPressChangesTheShownValueAndTheOppositeOneBringsItBack)
{
    auto& e = open();
    for (auto* id : { DovaParams::delay, DovaParams::rotate, DovaParams::fine, DovaParams::center, DovaParams::trim })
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
            ASSERT_TRUE (press (knob, upFirst ? juce::KeyPress::upKey : juce::KeyPress::downKey));
            const auto moved = shownText (knob);
            EXPECT_NE (moved, shown);
            ASSERT_TRUE (press (knob, upFirst ? juce::KeyPress::downKey : juce::KeyPress::upKey));
            EXPECT_EQ (shownText (knob), shown) << "after " << moved;
        }
    }
}
} // namespace
