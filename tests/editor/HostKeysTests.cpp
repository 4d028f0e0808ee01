#include "EmbeddedHostFixture.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace
{
/** The window inside a host's window, a knob clicked: what the host hears of the keys. */
class RealInputHostKeys : public EmbeddedHostFixture
{
protected:
    /** Clicks a knob, so the view holds the keyboard focus as it does once a user touched it. */
    void focusKnob (const char* id)
    {
        auto& knob = *editor->knobFor (id);
        ASSERT_TRUE (input.click (knob));
        ASSERT_TRUE (pumpUntil ([&]
            { return knob.hasKeyboardFocus (false); },
            30000));
    }

    /** Gathers the host's events until the press of F12 (the key the real input ends each press
        with, which nothing of the window uses) has been passed on to the host's window: every key
        passed on before it has arrived by then. */
    std::vector<XEvent> eventsThroughTheEndOfThePress()
    {
        const auto f12 = XKeysymToKeycode (host, XK_F12);
        std::vector<XEvent> events;
        EXPECT_TRUE (pumpUntil ([&]
            {
                for (const auto& e : hostEvents())
                    events.push_back (e);
                return std::any_of (events.begin(), events.end(), [&] (const XEvent& e)
                    { return e.type == 2 && e.xkey.window == hostFrame && e.xkey.keycode == f12; }); },
            30000))
            << "the closing F12 never reached the host's window";
        return events;
    }

    /** The first key event of that type and key code on that window. */
    static std::optional<XKeyEvent> find (const std::vector<XEvent>& events, int type, ::Window window, unsigned int keycode)
    {
        for (const auto& e : events)
            if (e.type == type && e.xkey.window == window && e.xkey.keycode == keycode)
                return e.xkey;
        return std::nullopt;
    }
};

struct KeyCase
{
    const char* what;
    const char* key;
    std::vector<const char*> modifiers;
    bool learnPending;
    bool passedOn;
};

constexpr int keyPressType = 2; // X's KeyPress, whose macro the framework's header takes away
} // namespace

TEST_F (RealInputHostKeys, KeysTheWindowDoesNotUseGoOnToTheHostsWindowAsTheKeyboardSentThem)
{
    auto& e = openEmbedded();
    // The host sees what the keyboard sent to the view, to compare with what it is passed.
    XSelectInput (host, view(), KeyPressMask | KeyReleaseMask);

    const KeyCase cases[] {
        { "Space (the host's transport)", "space", {}, false, true },
        { "F5", "F5", {}, false, true },
        { "a letter", "a", {}, false, true },
        { "a letter with Control", "s", { "Control_L" }, false, true },
        { "Shift alone", "Shift_L", {}, false, true },
        { "Escape with nothing to close", "Escape", {}, false, true },
        { "Escape while a learn is pending", "Escape", {}, true, false },
        { "Ctrl+Z", "z", { "Control_L" }, false, false },
        { "Ctrl+Shift+Z", "z", { "Control_L", "Shift_L" }, false, false },
        { "Ctrl+Y", "y", { "Control_L" }, false, false },
        { "Up on the focused knob", "Up", {}, false, false },
        { "Down on the focused knob", "Down", {}, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        focusKnob ("delay");
        if (c.learnPending)
            e.learnChosen ("delay", 1);
        hostEvents();

        ASSERT_TRUE (input.pressWith (c.key, c.modifiers));
        const auto events = eventsThroughTheEndOfThePress();

        const auto code = XKeysymToKeycode (host, XStringToKeysym (c.key));
        const auto typed = find (events, keyPressType, view(), code);
        ASSERT_TRUE (typed.has_value()) << "the key never reached the view";
        EXPECT_FALSE (typed->send_event);

        const auto passed = find (events, keyPressType, hostFrame, code);
        const auto released = find (events, KeyRelease, hostFrame, code);
        EXPECT_EQ (passed.has_value(), c.passedOn);
        EXPECT_EQ (released.has_value(), c.passedOn) << "a release goes where its press went, and only there";

        if (passed)
        {
            EXPECT_EQ (passed->time, typed->time);
            EXPECT_EQ (passed->state, typed->state);
            EXPECT_EQ (passed->root, typed->root);
            EXPECT_EQ (passed->x_root, typed->x_root);
            EXPECT_EQ (passed->y_root, typed->y_root);
        }

        if (c.learnPending)
        {
            EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle) << "Escape cancels the pending learn";
        }
    }
}

TEST_F (RealInputHostKeys, AKeyThatCameFromOutsideIsNeverPassedBack)
{
    openEmbedded();
    focusKnob ("delay");

    // The key goes unused through the whole window, so it would be passed on had it come from the
    // keyboard.
    struct Arrived : public juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            seen |= key.getKeyCode() == juce::KeyPress::spaceKey;
            return false;
        }
        bool seen = false;
    } arrived;
    hostWindow.addKeyListener (&arrived);

    const auto space = XKeysymToKeycode (host, XK_space);
    XEvent sent {};
    sent.xkey.type = keyPressType;
    sent.xkey.display = host;
    sent.xkey.window = view();
    sent.xkey.root = DefaultRootWindow (host);
    sent.xkey.time = CurrentTime;
    sent.xkey.keycode = space;
    sent.xkey.same_screen = True;
    hostEvents();
    XSendEvent (host, view(), False, KeyPressMask, &sent);
    XFlush (host);

    EXPECT_TRUE (pumpUntil ([&]
        { return arrived.seen; },
        30000))
        << "the window never handled the key it was sent";
    ASSERT_TRUE (input.press ("F5"));
    const auto events = eventsThroughTheEndOfThePress();
    hostWindow.removeKeyListener (&arrived);

    EXPECT_FALSE (find (events, keyPressType, hostFrame, space).has_value());
    EXPECT_TRUE (find (events, keyPressType, hostFrame, XKeysymToKeycode (host, XK_F5)).has_value()) << "a key from the keyboard still goes on";
}
