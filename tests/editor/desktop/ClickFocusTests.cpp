#include "editor/EmbeddedHostFixture.h"
#include "editor/ForeignWindow.h"
#include "FrameworkConnection.h"

#include "Parameters.h"

#include <chrono>
#include <optional>
#include <thread>

#include <X11/Xatom.h>

namespace
{
const char* const knobIds[] { "delay", "rotate", "fine", "center", "trim" };

/** The window inside a host's window under a window manager, as on a user's desktop: a click makes
    the manager move the keyboard focus to the host's top-level window before the framework hears of
    the click, and the focus comes back to the view after it. */
class RealInputClickFocus : public EmbeddedHostFixture
{
protected:
    RealInputClickFocus() { needsWindowManager = true; }

    struct Target
    {
        const char* what;
        std::function<juce::Point<int>()> where;
        std::optional<const char*> knob; // the knob three Up presses move afterwards, if any
    };

    juce::Point<int> onKnob (const char* id) { return editor->knobFor (id)->getScreenBounds().getCentre(); }

    /** The artwork between the logo and the meter card, where no control lies. */
    juce::Point<int> onScene()
    {
        const auto scale = (float) editor->getWidth() / 960.0f;
        return editor->getScreenPosition() + (juce::Point<float> (371.0f, 230.0f) * scale).roundToInt();
    }

    std::vector<float> knobValues()
    {
        std::vector<float> values;
        for (auto* id : knobIds)
            values.push_back (real (id));
        return values;
    }

    /** Three presses of Up move this knob and no other (none at all without one). */
    void expectThreeUpsMoveOnly (std::optional<const char*> knob)
    {
        const auto before = knobValues();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (input.press ("Up"));
        const auto after = knobValues();

        for (size_t i = 0; i < std::size (knobIds); ++i)
        {
            const bool expected = knob.has_value() && juce::String (*knob) == knobIds[i];
            EXPECT_EQ (after[i] != before[i], expected) << knobIds[i] << (expected ? " did not move" : " moved");
        }
    }

    /** A server time later than every event the server has made so far: the time of a change of a
        property of the host's window, once the server's clock has moved past the one before; none
        (and a failure) when the server gives no time or its clock stands still. */
    std::optional<::Time> serverTimeFromNowOn()
    {
        XSelectInput (host, hostFrame, KeyPressMask | KeyReleaseMask | PropertyChangeMask);
        const auto stamp = [&]() -> std::optional<::Time>
        {
            const auto atom = XInternAtom (host, "KEELMARK_CLOCK", False);
            XChangeProperty (host, hostFrame, atom, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
            // The server sends the change's event before the answer to the sync, so it is read
            // by then; a few more answers only allow for a slow reader.
            constexpr int answers = 100;
            for (int i = 0; i < answers; ++i)
            {
                XSync (host, False);
                XEvent event {};
                if (XCheckTypedWindowEvent (host, hostFrame, PropertyNotify, &event) == True)
                    return event.xproperty.time;
            }
            ADD_FAILURE() << "no event of a property change on the host's window after " << answers << " answers of the server";
            return std::nullopt;
        };

        const auto now = stamp();
        if (! now)
            return std::nullopt;

        // The server's clock counts milliseconds: a stamp a millisecond apart moves on, unless the
        // clock stands still.
        constexpr int stamps = 30000;
        for (int i = 0; i < stamps; ++i)
        {
            const auto later = stamp();
            if (! later)
                return std::nullopt;
            if (*later > *now)
                return later;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        ADD_FAILURE() << "the server's time stayed at " << *now << " over " << stamps << " stamps a millisecond apart";
        return std::nullopt;
    }

    ::Window focusNow()
    {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus (host, &focus, &revert);
        return focus;
    }

    void centreEveryKnob()
    {
        for (auto* id : knobIds)
        {
            auto* parameter = processor->apvts.getParameter (id);
            parameter->setValueNotifyingHost (0.5f);
        }
    }
};
} // namespace

TEST_F (RealInputClickFocus, AClickGivesTheKeysToTheKnobClickedOrToTheWindow)
{
    auto& e = openEmbedded();
    ASSERT_TRUE (WindowManager::running());

    const Target targets[] {
        { "Rotate", [&] { return onKnob ("rotate"); }, "rotate" },
        { "Fine", [&] { return onKnob ("fine"); }, "fine" },
        { "Delay", [&] { return onKnob ("delay"); }, "delay" },
        { "an empty spot of the scene", [&] { return onScene(); }, std::nullopt },
        { "Center", [&] { return onKnob ("center"); }, "center" },
        { "a header key", [&] { return e.keyNamed ("A")->getScreenBounds().getCentre(); }, std::nullopt },
        { "Trim", [&] { return onKnob ("trim"); }, "trim" },
        { "Rotate again", [&] { return onKnob ("rotate"); }, "rotate" },
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.what);
        centreEveryKnob();
        ASSERT_TRUE (input.click (target.where()));
        // The focus the manager took comes back to the view, as a host's embedding gives it back.
        ASSERT_TRUE (pumpUntil ([&]
            { return e.hasKeyboardFocus (true); },
            30000))
            << "the view never got the keys back";

        expectThreeUpsMoveOnly (target.knob);

        if (target.knob)
            EXPECT_TRUE (e.knobFor (*target.knob)->hasKeyboardFocus (false));
        else
            EXPECT_TRUE (e.hasKeyboardFocus (false)) << "a click on what takes no focus gives the keys to the window";
    }
}

TEST_F (RealInputClickFocus, TheKeysStayWithWhatTheClickPickedWhenTheHostTakesTheFocusDuringTheClick)
{
    auto& e = openEmbedded();

    // A toolkit keeps a focus window of its own inside its top-level and answers the window manager's
    // focus message of a click by putting the focus there; an answer that reaches the server after
    // the press gave the view the focus takes it from the view.
    const auto toolkitFocus = XCreateWindow (host, hostFrame, 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
    XMapWindow (host, toolkitFocus);
    XSync (host, False);
    const auto hostAnswers = [&]
    {
        XSetInputFocus (host, toolkitFocus, RevertToParent, CurrentTime);
        XSync (host, False);
    };

    const Target targets[] {
        { "Delay", [&] { return onKnob ("delay"); }, "delay" },
        { "an empty spot of the scene", [&] { return onScene(); }, std::nullopt },
        { "Trim", [&] { return onKnob ("trim"); }, "trim" },
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.what);
        centreEveryKnob();
        ASSERT_TRUE (input.click (target.where(), RealInput::Button::left, hostAnswers));
        ASSERT_TRUE (pumpUntil ([&]
            {
                ::Window focus = None;
                int revert = 0;
                XGetInputFocus (host, &focus, &revert);
                return focus == view() && e.hasKeyboardFocus (true); },
            30000))
            << "the view never took the system's focus back";

        expectThreeUpsMoveOnly (target.knob);
    }

    // Another application that takes the focus while the button is down keeps it.
    ForeignWindow other;
    ASSERT_TRUE (input.click (onKnob ("delay"), RealInput::Button::left, [&]
        { ASSERT_TRUE (other.takeFocus()); }));
    frameworkconnection::waitForAnAnswer();
    EXPECT_TRUE (other.hasFocus()) << "the window took the focus from another application";

    XDestroyWindow (host, toolkitFocus);
    XSync (host, False);
}

TEST_F (RealInputClickFocus, TheFocusTakenBackAtTheReleaseNeverOvertakesALaterOneOfTheHost)
{
    auto& e = openEmbedded();

    // The host's toolkit answers the window manager's focus message of the click with a focus window
    // of its own, so the view takes the focus back at the release; meanwhile the user's next click
    // has gone to a text entry of the host's, which the host focuses with that click's time before
    // the plug-in's thread, running late, handles the release.
    const auto toolkitFocus = XCreateWindow (host, hostFrame, 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
    const auto textEntry = XCreateWindow (host, hostFrame, 0, 0, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
    XMapWindow (host, toolkitFocus);
    XMapWindow (host, textEntry);
    XSync (host, False);

    struct Case
    {
        const char* what;
        std::function<juce::Point<int>()> where;
    };
    const Case cases[] {
        { "Delay", [&] { return onKnob ("delay"); } },
        { "an empty spot of the scene", [&] { return onScene(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (input.click (
            c.where(),
            RealInput::Button::left,
            [&]
            {
                XSetInputFocus (host, toolkitFocus, RevertToParent, CurrentTime);
                XSync (host, False);
            },
            [&]
            {
                const auto time = serverTimeFromNowOn();
                ASSERT_TRUE (time.has_value());
                XSetInputFocus (host, textEntry, RevertToParent, *time);
                XSync (host, False);
            }));

        // The release has been handled: whatever the window asked of the server is there now.
        frameworkconnection::waitForAnAnswer();
        EXPECT_EQ (focusNow(), textEntry) << "the late release took the focus from the host's text entry";

        // Back to the view for the next case, as a click of the user's gives it.
        ASSERT_TRUE (input.click (onScene()));
        ASSERT_TRUE (pumpUntil ([&]
            { return focusNow() == view() && e.hasKeyboardFocus (true); },
            30000))
            << "the view never got the focus back";
    }

    XDestroyWindow (host, textEntry);
    XDestroyWindow (host, toolkitFocus);
    XSync (host, False);
}
