#include "RealInputFixture.h"

#include "Parameters.h"

namespace
{
/** Makes the framework's double-click time long for the life of a test: two clicks with a menu
    opened and closed between them then count as a double click however slow the machine is. */
class LongDoubleClickTime
{
public:
    LongDoubleClickTime() { juce::MouseEvent::setDoubleClickTimeout (10 * 60 * 1000); }
    ~LongDoubleClickTime() { juce::MouseEvent::setDoubleClickTimeout (before); }

private:
    const int before = juce::MouseEvent::getDoubleClickTimeout();
};

/** The window on the desktop, its knobs clicked with the display's own pointer. */
class RealInputKnobReturn : public RealInputFixture
{
protected:
    /** Right-clicks a point, waits for the learn menu, closes it with Escape and waits until it is gone. */
    void openAndCloseTheLearnMenu (juce::Point<int> at)
    {
        const auto before = desktopWindows();
        ASSERT_TRUE (input.click (at, RealInput::Button::right));

        juce::Component* menu = nullptr;
        ASSERT_TRUE (pumpUntil ([&]
            {
                for (auto* window : newDesktopWindows (before))
                    if (window->isShowing())
                        menu = window;
                return menu != nullptr; },
            30000))
            << "no learn menu opened";

        // No component holds the focus while the menu is open.
        ASSERT_TRUE (input.play ("Escape"));
        ASSERT_TRUE (pumpUntil ([&]
            {
                const auto windows = desktopWindows();
                return std::find (windows.begin(), windows.end(), menu) == windows.end(); },
            30000))
            << "the learn menu stayed open";
    }
};

// The framework counts two presses of the same button as a double click whichever button it is. A
// second right click soon after the first only opens the learn menu again; a left double click still
// puts the knob back to its default.
TEST_F (RealInputKnobReturn, ARightClickAgainKeepsTheValueAndALeftDoubleClickPutsItBack)
{
    struct Row
    {
        const char* knob;
        float away;
        float byDefault;
    };
    const Row rows[] {
        { DovaParams::delay, 7.5f, 0.0f },
        { DovaParams::rotate, 90.0f, 0.0f },
        { DovaParams::fine, 0.5f, 0.0f },
        { DovaParams::center, 1000.0f, DovaParams::defaultCenterHz },
        { DovaParams::trim, -6.0f, 0.0f },
    };

    const LongDoubleClickTime longDoubleClickTime;
    auto& e = openOnDesktop();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.knob);
        auto& knob = *e.knobFor (row.knob);
        // The knob takes clicks on its dial only.
        const auto dial = knob.localPointToGlobal (knob.centre).roundToInt();
        e.setParam (row.knob, row.away);

        ASSERT_NO_FATAL_FAILURE (openAndCloseTheLearnMenu (dial));
        EXPECT_FLOAT_EQ (real (row.knob), row.away);
        ASSERT_NO_FATAL_FAILURE (openAndCloseTheLearnMenu (dial));
        EXPECT_FLOAT_EQ (real (row.knob), row.away) << "the second right click put the knob back";

        ASSERT_TRUE (input.click (dial));
        EXPECT_FLOAT_EQ (real (row.knob), row.away);
        ASSERT_TRUE (input.click (dial));
        EXPECT_FLOAT_EQ (real (row.knob), row.byDefault) << "a left double click did not put the knob back";
    }
}
} // namespace
