#include "RealInputFixture.h"
#include "Screenshots.h"

#include "Parameters.h"

#include <map>
#include <vector>

namespace
{
const char* const knobOrder[] { "delay", "rotate", "fine", "center", "trim" };

/** The window on the desktop, driven with the display's own pointer and keyboard through Tab and
    the arrow keys. */
class RealInputTravel : public RealInputFixture
{
protected:
    /** Clicks the artwork between the logo and the meter card, where no control lies. */
    bool clickScene()
    {
        const auto scale = (float) editor->getWidth() / 960.0f;
        const auto onCanvas = juce::Point<float> (371.0f, 230.0f) * scale;
        return input.click (editor->getScreenPosition() + onCanvas.roundToInt());
    }

    /** What holds the keyboard focus, for messages: a knob's parameter, "the window" or a name. */
    juce::String focusedName()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr)
            return "nothing";
        if (focused == editor.get())
            return "the window";
        for (auto* id : knobOrder)
            if (focused == editor->knobFor (id))
                return id;
        return "\"" + focused->getName() + "\"";
    }

    /** Everything a key press could change: each parameter, the listen mode and each key's light. */
    std::vector<float> keyStates()
    {
        std::vector<float> states;
        for (auto* id : DovaParams::ids)
            states.push_back (real (id));
        states.push_back ((float) processor->listenMode.load());
        for (auto* control : editor->controls())
            if (auto* button = dynamic_cast<juce::Button*> (control))
                states.push_back (button->getToggleState() ? 1.0f : 0.0f);
        return states;
    }

    /** The knob as it paints itself, without what lies around or behind it. */
    static juce::Image picture (juce::Component& knob)
    {
        return knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
    }

    static bool samePicture (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    /** The value line a knob shows now. */
    static juce::String shownText (dovakit::RoomKnob& knob) { return knob.valueText (knob.getValue()); }
};

TEST_F (RealInputTravel, TabGoesRoundTheKnobsAloneAndEachStopShowsItsRing)
{
    struct Round
    {
        const char* start; // the knob clicked first, or null for a click on the scene
        bool forwards;
        std::vector<const char*> stops;
    };
    const Round rounds[] {
        { nullptr, true, { "delay", "rotate", "fine", "center", "trim", "delay", "rotate" } },
        { nullptr, false, { "trim", "center", "fine", "rotate", "delay", "trim", "center" } },
        { "fine", true, { "center", "trim", "delay", "rotate", "fine", "center" } },
        { "fine", false, { "rotate", "delay", "trim", "center", "fine", "rotate" } },
    };

    auto& e = openOnDesktop();
    e.setParam (DovaParams::polarity, 0.0f);

    // Each knob as it looks without the focus, to tell its ring from it.
    ASSERT_TRUE (clickScene());
    std::map<juce::String, juce::Image> unfocused;
    for (auto* id : knobOrder)
        unfocused[id] = picture (*e.knobFor (id));

    for (const auto& round : rounds)
    {
        SCOPED_TRACE (juce::String (round.start != nullptr ? round.start : "the scene") + (round.forwards ? ", Tab" : ", Shift+Tab"));
        if (round.start != nullptr)
        {
            ASSERT_TRUE (input.click (*e.knobFor (round.start)));
            ASSERT_EQ (focusedName(), juce::String (round.start));
        }
        else
        {
            ASSERT_TRUE (clickScene());
            ASSERT_EQ (focusedName(), "the window");
        }

        for (auto* stop : round.stops)
        {
            SCOPED_TRACE (stop);
            const auto before = keyStates();
            ASSERT_TRUE (round.forwards ? input.press ("Tab") : input.pressWithShift ("Tab"));
            ASSERT_EQ (focusedName(), juce::String (stop));

            // The knob under the pointer shows its hover look in place of the ring.
            auto& knob = *e.knobFor (stop);
            if (! knob.isMouseOver())
            {
                EXPECT_TRUE (knob.state().focus);
                EXPECT_FALSE (samePicture (picture (knob), unfocused[stop])) << "no ring drawn";
            }

            ASSERT_TRUE (input.press ("Return"));
            EXPECT_EQ (keyStates(), before) << "Return at " << stop << " changed something";
            EXPECT_EQ (focusedName(), juce::String (stop));
        }
    }

    ASSERT_TRUE (clickScene());
    ASSERT_TRUE (input.press ("Tab"));
    ASSERT_TRUE (input.press ("Tab"));
    ASSERT_TRUE (input.press ("Tab"));
    ASSERT_EQ (focusedName(), "fine");
    saveScreenshots (hostWindow, "window-fine-reached-by-tab");
}

TEST_F (RealInputTravel, OneArrowPressChangesTheShownValueAndTheOppositeOneBringsItBack)
{
    struct Row
    {
        const char* knob;
        float value;
        // At the top of the range Up cannot move, so Down goes first. Just below where the line turns
        // coarser (whole degrees, kilohertz) Down goes first too: Up lands on the coarser value that
        // several of these lead to, and Down from there cannot know which one the user came from.
        bool upFirst;
    };
    const Row rows[] {
        { "delay", 0.0f, true },
        { "delay", 7.34f, true },
        { "delay", 20.0f, false },
        { "rotate", 0.0f, true },
        { "rotate", 9.2f, true },
        { "rotate", 9.9f, false },
        { "rotate", 180.0f, false },
        { "fine", 0.0f, true },
        { "fine", 0.46f, true },
        { "fine", 1.0f, false },
        { "center", 40.0f, true },
        { "center", DovaParams::defaultCenterHz, true },
        { "center", 980.0f, true },
        { "center", 999.0f, false },
        { "center", 1900.0f, true },
        { "center", 2000.0f, false },
        { "trim", -24.0f, true },
        { "trim", 0.0f, true },
        { "trim", 12.0f, false },
    };

    auto& e = openOnDesktop();
    const char* picked = nullptr;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.knob) + " at " + juce::String (row.value));
        auto& knob = *e.knobFor (row.knob);

        // One click per knob: a second one soon after would be a double click, which resets it.
        if (picked != row.knob)
        {
            ASSERT_TRUE (input.click (knob));
            picked = row.knob;
        }
        ASSERT_TRUE (knob.hasKeyboardFocus (false));

        e.setParam (row.knob, row.value);
        const auto shown = shownText (knob);
        ASSERT_TRUE (input.press (row.upFirst ? "Up" : "Down"));
        EXPECT_NE (shownText (knob), shown);
        ASSERT_TRUE (input.press (row.upFirst ? "Down" : "Up"));
        EXPECT_EQ (shownText (knob), shown);
    }
}
} // namespace
