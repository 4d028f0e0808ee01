/*
 * Compares the answers of tindra::keyreach about keys with what Xlib's own lookup does, and then
 * with fixed tables. The parameterised tests run in two locales, each on a fresh connection: the
 * fixture puts the locale in force, opens the display, takes the codeset and makes one first
 * lookup, in that order, so that both sides convert in the same locale. They sweep ranges of
 * symbols and the whole keyboard and gather every difference before failing once. The two plain
 * tests open no connection themselves and check how the codeset follows the locale and which keys
 * are handed on to a component.
 */
#include "support/ScopedLocale.h"
#include "desktop/KeyReach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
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
using tindra::keyreach::Codeset;
using tindra::keyreach::Symbol;

/** A connection of the test's own to the display, whose conversion of keys to text Xlib fixes at its
    first lookup in the locale of the parameter, as the framework's is fixed in the user's. The
    environment names the same locale, as the user's that the framework's lookups take. */
class KeyReachOnTheDisplay : public ::testing::TestWithParam<const char*>
{
protected:
    // A failed ASSERT here leaves SetUp early and keeps the test's body from running, but TearDown
    // still runs.
    void SetUp() override
    {
        ASSERT_TRUE (locale.isSet()) << "the system has no " << GetParam() << " locale";
        ASSERT_NE (display, nullptr) << "no display";
        ASSERT_TRUE (tindra::keyreach::available());
        // Has to be read while the fixture's locale is in force: a codeset of another locale would
        // be compared with this connection's conversion.
        codeset = tindra::keyreach::usersCodeset();

        // Xlib takes the keyboard's description in with the first lookup of a symbol.
        XDisplayKeycodes (display, &firstCode, &lastCode);
        unsigned int consumed = 0;
        KeySym symbol = NoSymbol;
        // Only the effect on the connection counts. The symbol and the consumed modifiers are
        // dropped, so it does not matter whether the first key code has a symbol.
        XkbLookupKeySym (display, (KeyCode) firstCode, 0, &consumed, &symbol);
    }

    void TearDown() override
    {
        // Null when the display could not be opened, as TearDown follows a failed SetUp too.
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Whether Xlib's lookup makes text of a symbol with these modifiers left for the text. */
    bool xlibMakesText (KeySym symbol, unsigned int modifiers) { return ! xlibText (symbol, modifiers).empty(); }

    /** The text Xlib's lookup makes of a symbol with these modifiers left for the text, up to its
        first NUL. */
    std::string xlibText (KeySym symbol, unsigned int modifiers)
    {
        // Zero-filled, and the lookup is told of 15 bytes, so a NUL ends the text even when the
        // lookup fills all it was given.
        char text[16] {};
        // The count it returns is ignored on purpose: Control with Space gives one byte that is
        // NUL, which reads here as no text. The symbol is passed by address, but it is this
        // function's own copy.
        XkbTranslateKeySym (display, &symbol, modifiers, text, (int) sizeof (text) - 1, nullptr);
        return text;
    }

    // Static, so that the tests can hand it to disagreements() as a plain function.
    static std::string describe (KeySym symbol, unsigned int modifiers)
    {
        std::ostringstream out;
        // Null for a symbol without a name, which must not be streamed as a C string.
        const auto* name = XKeysymToString (symbol);
        // std::hex stays in force for the rest of the line, so the modifiers come out in hex as
        // well: Control with Shift reads 0x5.
        out << "0x" << std::hex << symbol << " (" << (name != nullptr ? name : "unnamed") << ") with modifiers 0x" << modifiers;
        return out.str();
    }

    // Stays the first member: it is then constructed before the display is opened and destroyed
    // only after TearDown has closed it.
    const ScopedLocale locale { GetParam(), GetParam() };
    ::Display* display = XOpenDisplay (nullptr);
    // Both ends are inclusive key codes, filled in by SetUp.
    int firstCode = 0, lastCode = 0;
    Codeset codeset;
};

/** Ranges of key symbols: every one Xlib knows a character for, and some around them. */
struct Range
{
    const char* what;
    // Both ends belong to the range.
    KeySym first, last;
};
// A Unicode key symbol is 0x01000000 plus the code point, so 0x010000e9 is U+00E9, é. The ranges
// hold 10848 symbols in all; with the ten modifier states that makes 108480 comparisons for a test
// in one locale.
const Range symbolRanges[] {
    { "Latin-1 and the older character sets", 0x0, 0x20ff },
    { "dead keys, keypad and function keys", 0xfe00, 0xffff },
    { "the first Unicode symbols", 0x01000000, 0x010001ff },
    { "Greek and Cyrillic as Unicode symbols", 0x01000370, 0x010004ff },
    { "Unicode punctuation and currency symbols", 0x01002000, 0x010020cf },
    { "Unicode symbols around the end of the basic plane", 0x0100ff00, 0x010100ff },
    { "the last Unicode symbols", 0x0110ff00, 0x0110ffff },
};

// Modifier states a key comes with: none, the levels' modifiers, Control, and those together.
const unsigned int modifierStates[] { 0, ShiftMask, LockMask, ControlMask, ControlMask | ShiftMask, ControlMask | LockMask, Mod1Mask, Mod2Mask, Mod5Mask, ControlMask | Mod2Mask };
} // namespace

/** Each symbol of the ranges, in each modifier state, for which `agrees` is false, described. */
template <typename Agrees, typename Describe>
std::vector<std::string> disagreements (Agrees&& agrees, Describe&& describe)
{
    // Gathered instead of asserted one by one, so that a broken conversion gives one message with
    // a count and not thousands.
    std::vector<std::string> differing;
    for (const auto& range : symbolRanges)
        for (auto symbol = range.first; symbol <= range.last; ++symbol)
            for (const auto modifiers : modifierStates)
                if (! agrees (symbol, modifiers))
                    differing.push_back (std::string (range.what) + ": " + describe (symbol, modifiers));
    return differing;
}

// Asks only whether there is text; the next test compares the bytes themselves.
TEST_P (KeyReachOnTheDisplay, EverySymbolMakesTextExactlyWhereXlibsLookupDoes)
{
    const auto differing = disagreements ([&] (KeySym symbol, unsigned int modifiers)
        { return tindra::keyreach::makesText ({ symbol, modifiers }, codeset) == xlibMakesText (symbol, modifiers); },
        describe);

    // Googletest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE (differing.empty()) << differing.size() << " differ, the first: " << differing.front();
}

// Stricter than the test above: é has to be two bytes in UTF-8 and a single one in "C", not merely
// something.
TEST_P (KeyReachOnTheDisplay, EverySymbolMakesTheTextXlibsLookupMakes)
{
    const auto differing = disagreements ([&] (KeySym symbol, unsigned int modifiers)
        { return tindra::keyreach::textOf ({ symbol, modifiers }, codeset) == xlibText (symbol, modifiers); },
        describe);

    EXPECT_TRUE (differing.empty()) << differing.size() << " differ, the first: " << differing.front();
}

// Takes the whole way from key code to symbol to text, where the tests above begin at the symbol.
// That covers which modifiers the choice of the symbol uses up and which are left for the text.
TEST_P (KeyReachOnTheDisplay, EveryKeyOfTheKeyboardLooksUpAsXlibsLookupDoes)
{
    std::vector<std::string> differing;
    // The counter is an int: key codes go up to 255, and one of KeyCode's single byte would wrap
    // round to 0 and never pass the last.
    for (auto code = firstCode; code <= lastCode; ++code)
    {
        for (const auto modifiers : modifierStates)
        {
            // The rest of the event stays zero; the lookup works from the display, the key code
            // and the modifiers.
            XKeyEvent key {};
            key.type = 2; // X's KeyPress
            key.display = display;
            key.keycode = (unsigned int) code;
            key.state = modifiers;
            char text[16] {};
            KeySym expected = NoSymbol;
            // Does both steps in one call, symbol and text, so it serves as the reference for
            // lookUp() and makesText() together.
            XLookupString (&key, text, (int) sizeof (text) - 1, &expected, nullptr);

            const auto looked = tindra::keyreach::lookUp (display, (unsigned int) code, modifiers);
            // Xlib's text step also raises a symbol to its capital when Caps Lock is left for it.
            KeySym lower = NoSymbol, upper = NoSymbol;
            // A symbol without case comes back as itself in both, so taking the upper one changes
            // nothing but letters.
            XConvertCase (looked.keySymbol, &lower, &upper);
            const auto symbol = (looked.textModifiers & LockMask) != 0 ? upper : looked.keySymbol;

            // The first byte decides, by the same rule as in xlibText(): a text that is a lone NUL
            // counts as none.
            if (symbol != expected || tindra::keyreach::makesText (looked, codeset) != (text[0] != 0))
                differing.push_back ("key code " + std::to_string (code) + ": " + describe (expected, modifiers));
        }
    }

    EXPECT_TRUE (differing.empty()) << differing.size() << " differ, the first: " << differing.front();
}

// UTF-8, as on any current desktop, and "C", which X reads as Latin-1.
INSTANTIATE_TEST_SUITE_P (Locales,
                          KeyReachOnTheDisplay,
                          ::testing::Values ("C.UTF-8", "C"),
                          [] (const ::testing::TestParamInfo<const char*>& instance) { return localeTestName (instance.param); });

TEST (KeyReach, TheCodesetIsThatOfTheLocaleTheFrameworkSetsAroundItsLookups)
{
    ASSERT_TRUE (tindra::keyreach::available());

    struct Case
    {
        const char* what;
        const char* process;
        const char* environment;
        // Expected for я, which UTF-8 has and Latin-1 lacks, so it shows which of the two codesets
        // was taken.
        bool cyrillicMakesText;
        bool utf8;
    };
    const Case cases[] {
        { "a host that never sets its locale, the user's UTF-8", "C", "C.UTF-8", true, true },
        { "a host in UTF-8 started with LC_ALL=C", "C.UTF-8", "C", false, false },
        { "the environment names a locale that cannot be set: the process's own stays", "C.UTF-8", "xx_XX.NOTHING", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Made anew for each row and put back at its end, so that no row sees the locale of the
        // one before.
        const ScopedLocale locale (c.process, c.environment);
        ASSERT_TRUE (locale.isSet());

        const auto codeset = tindra::keyreach::usersCodeset();
        EXPECT_EQ (tindra::keyreach::makesText ({ XK_Cyrillic_ya, 0 }, codeset), c.cyrillicMakesText);
        // Holds in every row, whichever codeset was taken, so a failure here means a broken
        // codeset and not a wrong choice.
        EXPECT_TRUE (tindra::keyreach::makesText ({ XK_eacute, 0 }, codeset)) << "é is Latin-1, and UTF-8 has it";
        EXPECT_EQ (codeset.converter == tindra::keyreach::utf8().converter, c.utf8) << "the codeset is told as UTF-8's";
        // With a null name setlocale only reports the current locale. It is asked while
        // ScopedLocale still lives, so what it sees is what usersCodeset() left behind.
        EXPECT_STREQ (std::setlocale (LC_ALL, nullptr), c.process) << "the process's locale is put back";
    }
}

TEST (KeyReach, TheFrameworkHandsOnWhatTypesOrWhatItTranslatesAndNothingElse)
{
    ASSERT_TRUE (tindra::keyreach::available());

    // The locale ends when the lambda returns, so the codeset is used below outside the locale it
    // was taken in. EXPECT and not ASSERT, as ASSERT cannot stand in a function that returns a
    // value.
    const auto codesetOf = [] (const char* usersLocale)
    {
        const ScopedLocale locale ("C", usersLocale);
        EXPECT_TRUE (locale.isSet());
        return tindra::keyreach::usersCodeset();
    };
    const auto utf8 = codesetOf ("C.UTF-8");
    const auto c = codesetOf ("C");

    struct Case
    {
        const char* what;
        KeySym symbol;
        // The modifiers left for the text once the symbol is chosen, not all those held.
        unsigned int textModifiers;
        bool reachesInUtf8, reachesInC;
    };
    // Text alone does not decide. Space with Control types nothing yet reaches a component, being
    // Latin-1; я with Control types nothing and does not. Function and movement keys reach one
    // without text, while Shift, Menu or Pause do not.
    const Case cases[] {
        { "a letter", XK_a, 0, true, true },
        { "a letter with Control", XK_s, ControlMask, true, true },
        { "Space with Control (no text, but Latin-1)", XK_space, ControlMask, true, true },
        { "é with Control (Latin-1)", XK_eacute, ControlMask, true, true },
        { "é as a Unicode symbol (one byte in C)", 0x010000e9, 0, true, true },
        { "я (no text in C)", XK_Cyrillic_ya, 0, true, false },
        { "я with Control (no text)", XK_Cyrillic_ya, ControlMask, false, false },
        { "a Unicode symbol (no text in C)", 0x01000416, 0, true, false },
        { "the euro sign (no text in C)", XK_EuroSign, 0, true, false },
        { "a dead accent (types the accent)", XK_dead_acute, 0, true, true },
        { "a dead accent whose accent C lacks", XK_dead_iota, 0, true, false },
        { "a dead accent that types nothing", XK_dead_belowdot, 0, false, false },
        { "the keypad's plus (types)", XK_KP_Add, 0, true, true },
        { "the keypad's space with Control (no text)", XK_KP_Space, ControlMask, false, false },
        { "F5", XK_F5, 0, true, true },
        { "F35", XK_F35, 0, true, true },
        { "Left", XK_Left, 0, true, true },
        { "the keypad's Page Down", XK_KP_Page_Down, 0, true, true },
        { "Shift with Tab", XK_ISO_Left_Tab, ShiftMask, true, true },
        { "Insert", XK_Insert, 0, true, true },
        { "Shift", XK_Shift_L, 0, false, false },
        { "Control", XK_Control_L, ControlMask, false, false },
        { "Menu", XK_Menu, 0, false, false },
        { "Pause", XK_Pause, 0, false, false },
        { "Print", XK_Print, 0, false, false },
        { "Scroll Lock", XK_Scroll_Lock, 0, false, false },
        { "Play (media)", 0x1008ff14, 0, false, false },
        { "no symbol", NoSymbol, 0, false, false },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        EXPECT_EQ (tindra::keyreach::reachesAComponent ({ k.symbol, k.textModifiers }, utf8), k.reachesInUtf8) << "in UTF-8";
        EXPECT_EQ (tindra::keyreach::reachesAComponent ({ k.symbol, k.textModifiers }, c), k.reachesInC) << "in C";
    }
}
