#include "editor/EmbeddedHostFixture.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace
{
/** The window inside a host's window, a knob clicked: what the host hears of the keys. */
class RealInputHostKeys : public EmbeddedHostFixture
{
protected:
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

    /** How many key events of that type and key code came to that window. */
    static long count (const std::vector<XEvent>& events, int type, ::Window window, unsigned int keycode)
    {
        return std::count_if (events.begin(), events.end(), [&] (const XEvent& e)
            { return e.type == type && e.xkey.window == window && e.xkey.keycode == keycode; });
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
        // Keys the framework never hands to a component: they go on as they come.
        { "Play (a host's transport)", "XF86AudioPlay", {}, false, true },
        { "Pause (media)", "XF86AudioPause", {}, false, true },
        { "Stop (media)", "XF86AudioStop", {}, false, true },
        { "Next (media)", "XF86AudioNext", {}, false, true },
        { "Previous (media)", "XF86AudioPrev", {}, false, true },
        { "Menu", "Menu", {}, false, true },
        { "Pause/Break", "Pause", {}, false, true },
        { "Print", "Print", {}, false, true },
        { "Scroll Lock", "Scroll_Lock", {}, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_NE (XKeysymToKeycode (host, XStringToKeysym (c.key)), 0) << "the display's keyboard has no such key";

        // A window manager takes Print for itself (openbox's default keys), as a desktop does, so
        // no window of the plug-in ever sees it there.
        if (WindowManager::running() && std::string_view (c.key) == "Print")
            continue;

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
        EXPECT_EQ (count (events, keyPressType, hostFrame, code), c.passedOn ? 1 : 0) << "a key is passed on once";
        EXPECT_EQ (count (events, KeyRelease, hostFrame, code), c.passedOn ? 1 : 0) << "a key is passed on once";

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
