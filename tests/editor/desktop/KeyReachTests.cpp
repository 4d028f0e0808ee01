#include "ScopedLocale.h"
#include "desktop/KeyReach.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// After every other header: Xlib's macros (None, Bool, KeyPress...) collide with their names.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace
{
using tindra::keyreach::Symbol;

/** A connection of the test's own to the display, whose conversion of keys to text Xlib fixes in
    a UTF-8 locale at its first lookup, as the framework's is fixed in the user's. */
class KeyReachOnTheDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (locale.isSet()) << "the system has no C.UTF-8 locale";
        ASSERT_NE (display, nullptr) << "no display";
        ASSERT_TRUE (tindra::keyreach::available());

        // Xlib takes the keyboard's description in with the first lookup of a symbol.
        XDisplayKeycodes (display, &firstCode, &lastCode);
        unsigned int consumed = 0;
        KeySym symbol = NoSymbol;
        XkbLookupKeySym (display, (KeyCode) firstCode, 0, &consumed, &symbol);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Whether Xlib's lookup makes text of a symbol with these modifiers left for the text. */
    bool xlibMakesText (KeySym symbol, unsigned int modifiers)
    {
        char text[16] {};
        XkbTranslateKeySym (display, &symbol, modifiers, text, (int) sizeof (text) - 1, nullptr);
        return text[0] != 0;
    }

    static std::string describe (KeySym symbol, unsigned int modifiers)
    {
        std::ostringstream out;
        const auto* name = XKeysymToString (symbol);
        out << "0x" << std::hex << symbol << " (" << (name != nullptr ? name : "unnamed") << ") with modifiers 0x" << modifiers;
        return out.str();
    }

    const ScopedLocale locale { "C.UTF-8" };
    ::Display* display = XOpenDisplay (nullptr);
    int firstCode = 0, lastCode = 0;
};

// Modifier states a key comes with: none, the levels' modifiers, Control, and those together.
const unsigned int modifierStates[] { 0, ShiftMask, LockMask, ControlMask, ControlMask | ShiftMask, ControlMask | LockMask, Mod1Mask, Mod2Mask, Mod5Mask, ControlMask | Mod2Mask };
} // namespace

TEST_F (KeyReachOnTheDisplay, EverySymbolMakesTextExactlyWhereXlibsLookupDoes)
{
    struct Range
    {
        const char* what;
        KeySym first, last;
    };
    const Range ranges[] {
        { "Latin-1 and the older character sets", 0x0, 0x20ff },
        { "dead keys, keypad and function keys", 0xfe00, 0xffff },
        { "the first Unicode symbols", 0x01000000, 0x010001ff },
        { "Unicode symbols around the end of the basic plane", 0x0100ff00, 0x010100ff },
        { "the last Unicode symbols", 0x0110ff00, 0x0110ffff },
    };

    std::vector<std::string> differing;
    for (const auto& range : ranges)
        for (auto symbol = range.first; symbol <= range.last; ++symbol)
            for (const auto modifiers : modifierStates)
                if (tindra::keyreach::makesText ({ symbol, modifiers }) != xlibMakesText (symbol, modifiers))
                    differing.push_back (std::string (range.what) + ": " + describe (symbol, modifiers));

    EXPECT_TRUE (differing.empty()) << differing.size() << " differ, the first: " << differing.front();
}

TEST_F (KeyReachOnTheDisplay, EveryKeyOfTheKeyboardLooksUpAsXlibsLookupDoes)
{
    std::vector<std::string> differing;
    for (auto code = firstCode; code <= lastCode; ++code)
    {
        for (const auto modifiers : modifierStates)
        {
            XKeyEvent key {};
            key.type = 2; // X's KeyPress
            key.display = display;
            key.keycode = (unsigned int) code;
            key.state = modifiers;
            char text[16] {};
            KeySym expected = NoSymbol;
            XLookupString (&key, text, (int) sizeof (text) - 1, &expected, nullptr);

            const auto looked = tindra::keyreach::lookUp (display, (unsigned int) code, modifiers);
            // Xlib's text step also raises a symbol to its capital when Caps Lock is left for it.
            KeySym lower = NoSymbol, upper = NoSymbol;
            XConvertCase (looked.keySymbol, &lower, &upper);
            const auto symbol = (looked.textModifiers & LockMask) != 0 ? upper : looked.keySymbol;

            if (symbol != expected || tindra::keyreach::makesText (looked) != (text[0] != 0))
                differing.push_back ("key code " + std::to_string (code) + ": " + describe (expected, modifiers));
        }
    }

    EXPECT_TRUE (differing.empty()) << differing.size() << " differ, the first: " << differing.front();
}

TEST (KeyReach, TheFrameworkHandsOnWhatTypesOrWhatItTranslatesAndNothingElse)
{
    ASSERT_TRUE (tindra::keyreach::available());

    struct Case
    {
        const char* what;
        KeySym symbol;
        unsigned int textModifiers;
        bool reaches;
    };
    const Case cases[] {
        { "a letter", XK_a, 0, true },
        { "a letter with Control", XK_s, ControlMask, true },
        { "Space with Control (no text, but Latin-1)", XK_space, ControlMask, true },
        { "é with Control (no text, but Latin-1)", XK_eacute, ControlMask, true },
        { "я", XK_Cyrillic_ya, 0, true },
        { "я with Control (no text)", XK_Cyrillic_ya, ControlMask, false },
        { "a Unicode symbol", 0x01000416, 0, true },
        { "a dead accent (types the accent)", XK_dead_acute, 0, true },
        { "a dead accent that types nothing", XK_dead_belowdot, 0, false },
        { "the keypad's plus (types)", XK_KP_Add, 0, true },
        { "the keypad's space with Control (no text)", XK_KP_Space, ControlMask, false },
        { "F5", XK_F5, 0, true },
        { "F35", XK_F35, 0, true },
        { "Left", XK_Left, 0, true },
        { "the keypad's Page Down", XK_KP_Page_Down, 0, true },
        { "Shift with Tab", XK_ISO_Left_Tab, ShiftMask, true },
        { "Insert", XK_Insert, 0, true },
        { "Shift", XK_Shift_L, 0, false },
        { "Control", XK_Control_L, ControlMask, false },
        { "Menu", XK_Menu, 0, false },
        { "Pause", XK_Pause, 0, false },
        { "Print", XK_Print, 0, false },
        { "Scroll Lock", XK_Scroll_Lock, 0, false },
        { "Play (media)", 0x1008ff14, 0, false },
        { "no symbol", NoSymbol, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (tindra::keyreach::reachesAComponent ({ c.symbol, c.textModifiers }), c.reaches);
    }
}
