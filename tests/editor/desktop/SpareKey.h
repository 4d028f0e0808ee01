#pragma once

#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

/** A key code the display's keyboard leaves empty, given symbols for as long as the object lives and
    emptied again afterwards: two symbols a group (without and with Shift), one group after the other.
    The change reaches every connection to the display, with the events that tell of it. */
class SpareKey
{
public:
    SpareKey (::Display* d, const std::vector<KeySym>& symbols)
        : display (d)
    {
        int first = 0, last = 0, perCode = 0;
        XDisplayKeycodes (display, &first, &last);
        auto* map = XGetKeyboardMapping (display, (KeyCode) first, last - first + 1, &perCode);
        if (map == nullptr)
            return;

        for (int c = last; c >= first && code == 0; --c)
        {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty &= map[(c - first) * perCode + i] == NoSymbol;
            if (empty)
                code = (KeyCode) c;
        }
        XFree (map);

        if (code != 0)
        {
            auto given = symbols;
            XChangeKeyboardMapping (display, code, (int) given.size(), given.data(), 1);
            XSync (display, False);
        }
    }

    ~SpareKey()
    {
        if (code == 0)
            return;
        KeySym none = NoSymbol;
        XChangeKeyboardMapping (display, code, 1, &none, 1);
        XSync (display, False);
    }

    /** The key code given the symbols; 0 when the keyboard has no empty one. */
    KeyCode code = 0;

private:
    ::Display* display;

    SpareKey (const SpareKey&) = delete;
    SpareKey& operator= (const SpareKey&) = delete;
};

/** Plays a press and release of a key code from the keyboard through the display's test extension,
    with the modifier keys named held around it. */
inline void playKey (::Display* display, KeyCode code, const std::vector<const char*>& modifiers = {})
{
    for (auto* modifier : modifiers)
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, XStringToKeysym (modifier)), True, CurrentTime);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    for (auto* modifier : modifiers)
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, XStringToKeysym (modifier)), False, CurrentTime);
    XSync (display, False);
}
