#include "editor/EmbeddedHostFixture.h"
#include "FrameworkConnection.h"
#include "support/ScopedLocale.h"
#include "SpareKey.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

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

    /** Gives a spare key code these symbols and waits until the framework's connection, open once a
        window is, knows them. */
    std::unique_ptr<SpareKey> spareKey (const std::vector<KeySym>& symbols)
    {
        auto key = std::make_unique<SpareKey> (host, symbols);
        EXPECT_NE (key->code, 0) << "the display's keyboard has no empty key code";
        EXPECT_TRUE (pumpUntil ([&]
            {
                for (size_t group = 0; group < symbols.size() / 2; ++group)
                    if (frameworkconnection::keySymbol (key->code, (int) group) != symbols[group * 2])
                        return false;
                return true; },
            30000))
            << "the framework's connection never took the key's symbols in";
        return key;
    }

};

/** The key presses the framework hands to the component that has the focus, as it sees them first. */
struct HandedKeys : public juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        keys.push_back (key);
        return false;
    }

    /** The text characters of the keys handed on so far (keys that type nothing left out). */
    std::vector<juce::juce_wchar> text() const
    {
        std::vector<juce::juce_wchar> typed;
        for (const auto& key : keys)
            if (key.getTextCharacter() != 0)
                typed.push_back (key.getTextCharacter());
        return typed;
    }

    std::vector<juce::KeyPress> keys;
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

TEST_F (RealInputHostKeys, TextTypedAfterAKeyWentOnToTheHostComesInTheUsersLocale)
{
    // Xlib fixes a connection's conversion of keys to text at its first lookup that converts, in the
    // locale set at that moment. This test has to make the first lookup on the framework's connection
    // in its process: ctest runs every test in a process of its own; by hand, run it alone.
    // The process keeps the "C" locale, as a host that never sets one; the user's locale, which the
    // framework sets around each of its own lookups, is UTF-8.
    const ScopedLocale locale ("C", "C.UTF-8");
    ASSERT_TRUE (locale.isSet());

    struct TextCase
    {
        const char* what;
        KeySym lower, upper;
        juce::juce_wchar text;
    };
    const TextCase cases[] {
        { "é (Latin-1)", XK_eacute, XK_Eacute, 0xe9 },
        { "я (Cyrillic)", XK_Cyrillic_ya, XK_Cyrillic_YA, 0x44f },
    };

    openEmbedded();
    focusKnob ("delay");
    auto& knob = *editor->knobFor ("delay");

    // Before the first key: the framework's connection takes keyboard changes in with its events.
    std::vector<std::unique_ptr<SpareKey>> keys;
    for (const auto& c : cases)
    {
        keys.push_back (spareKey ({ c.lower, c.upper }));
        ASSERT_FALSE (HasFailure());
    }

    // A key the window does not use, from the keyboard: the first key the window ever sees.
    hostEvents();
    ASSERT_TRUE (input.press ("F5"));
    ASSERT_TRUE (find (eventsThroughTheEndOfThePress(), keyPressType, hostFrame, XKeysymToKeycode (host, XK_F5)).has_value())
        << "the key never went on to the host";

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        HandedKeys handed;
        knob.addKeyListener (&handed);
        playKey (host, keys[i]->code);
        // Keys are handled in order: once the next one has been, this one has.
        const auto through = input.press ("F5");
        knob.removeKeyListener (&handed);
        ASSERT_TRUE (through);
        EXPECT_EQ (handed.text(), std::vector<juce::juce_wchar> { cases[i].text });
    }
}

namespace
{
/** The host's process stays in "C", as a host that never sets its locale; the user's locale, which the
    framework sets around each of its lookups, is the parameter. */
class RealInputHostKeysInLocale : public RealInputHostKeys,
                                  public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P (RealInputHostKeysInLocale, AKeyThatMakesNoTextInTheUsersLocaleGoesOnToTheHost)
{
    // Xlib fixes the conversion of the framework's connection at its first lookup, in the locale then
    // set: as in the text test above, that lookup has to be this test's (one process per test).
    const ScopedLocale locale ("C", GetParam());
    ASSERT_TRUE (locale.isSet());

    struct LocaleCase
    {
        const char* what;
        KeySym lower, upper;
        std::vector<const char*> modifiers;
    };
    // None of them is one the window uses. A letter makes text in either locale (in "C" the window's
    // own lookup makes it of the key's symbol), so the framework hands it to the window, whose focused
    // knob takes no text; a key that makes no text reaches the host along another way.
    const LocaleCase cases[] {
        { "я (text in both)", XK_Cyrillic_ya, XK_Cyrillic_YA, {} },
        { "α (text in both)", XK_Greek_alpha, XK_Greek_ALPHA, {} },
        { "é (Latin-1: text in both)", XK_eacute, XK_Eacute, {} },
        { "é with Control (one byte in C, which Control keeps)", XK_eacute, XK_Eacute, { "Control_L" } },
        { "я with Control (text in neither)", XK_Cyrillic_ya, XK_Cyrillic_YA, { "Control_L" } },
        { "a dead key with no accent of its own (text in neither)", XK_dead_belowdot, XK_dead_belowdot, {} },
    };

    openEmbedded();
    std::vector<std::unique_ptr<SpareKey>> keys;
    for (const auto& c : cases)
    {
        keys.push_back (spareKey ({ c.lower, c.upper }));
        ASSERT_FALSE (HasFailure());
    }
    focusKnob ("delay");

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        hostEvents();
        playKey (host, keys[i]->code, cases[i].modifiers);
        ASSERT_TRUE (input.press ("F5"));
        const auto events = eventsThroughTheEndOfThePress();

        EXPECT_EQ (count (events, keyPressType, hostFrame, keys[i]->code), 1) << "the key goes on to the host once";
        EXPECT_EQ (count (events, KeyRelease, hostFrame, keys[i]->code), 1) << "its release follows it";
    }
}

INSTANTIATE_TEST_SUITE_P (, // no prefix: the suite's name keeps it among the real-input suites
                          RealInputHostKeysInLocale,
                          ::testing::Values ("C", "C.UTF-8"),
                          [] (const ::testing::TestParamInfo<const char*>& instance) { return localeTestName (instance.param); });

TEST_F (RealInputHostKeys, AShortcutTypedInTheSecondLayoutStaysWithTheWindow)
{
    // A key with a Latin letter in its first group and a Cyrillic one in its second, the second group
    // chosen: with Control it types the Latin letter's shortcut, so Ctrl+Z undoes in either layout.
    openEmbedded();
    XSelectInput (host, view(), KeyPressMask | KeyReleaseMask);
    const auto key = spareKey ({ XK_z, XK_Z, XK_Cyrillic_ya, XK_Cyrillic_YA });
    ASSERT_FALSE (HasFailure());
    focusKnob ("delay");
    const auto before = real ("delay");
    ASSERT_TRUE (input.press ("Up"));
    ASSERT_NE (real ("delay"), before);

    struct SecondGroup
    {
        explicit SecondGroup (::Display* d)
            : display (d)
        {
            XkbLockGroup (display, XkbUseCoreKbd, 1);
            XSync (display, False);
        }
        ~SecondGroup()
        {
            XkbLockGroup (display, XkbUseCoreKbd, 0);
            XSync (display, False);
        }
        ::Display* display;
    } secondGroup (host);

    hostEvents();
    playKey (host, key->code, { "Control_L" });
    ASSERT_TRUE (input.press ("F5"));
    const auto events = eventsThroughTheEndOfThePress();

    const auto typed = find (events, keyPressType, view(), key->code);
    ASSERT_TRUE (typed.has_value()) << "the key never reached the view";
    ASSERT_EQ (XkbGroupForCoreState (typed->state), 1) << "the key came in the first layout";
    EXPECT_FALSE (find (events, keyPressType, hostFrame, key->code).has_value()) << "the shortcut went on to the host";
    EXPECT_EQ (real ("delay"), before) << "the shortcut did not undo";
}
