#pragma once

#include <string>

struct _XDisplay; // Xlib's Display

namespace tindra::keyreach
{
/** Which key presses the framework hands to a component, told without converting a key to text.

    The framework looks each key press up with Xlib (XLookupString), the user's locale set around the
    call, and hands the press to a component when it makes text, when its symbol is one of Latin-1,
    or when it is a key it translates (arrows, paging, editing, Tab, Return, Escape, Backspace,
    function keys). Xlib fixes a connection's conversion to text at the first lookup that converts,
    in the locale set at that moment, for the life of the connection. A host that never sets its
    locale runs in "C": a lookup of ours on the framework's connection would fix the conversion
    there, and the window's text fields would take é as a stray byte and я as nothing ever after. So
    the symbol comes from the keyboard map alone (Xlib's first step), and whether it makes text is
    told from the symbol, as Xlib converts it in the codeset of the user's locale: UTF-8 on any
    current desktop, Latin-1 in "C" (X's own reading of it), a codeset's own range elsewhere.

    Linux only; elsewhere nothing is found and nothing reaches. */

/** What a lookup of a key press gives: the key's symbol as the keyboard map has it, and the
    modifiers left for making text (Caps Lock among them raises the symbol to its capital there). */
struct Symbol
{
    unsigned long keySymbol = 0;
    unsigned int textModifiers = 0;
};

/** The codeset Xlib makes text in for a connection, chosen from the locale set at its first lookup. */
struct Codeset
{
    /** Xlib's conversion of a character into the codeset; null for none, where only ASCII makes text. */
    void* converter = nullptr;
};

/** Whether the X library the framework loaded offers what this needs. Call once the framework has
    opened its connection. */
bool available();

/** The codeset of the framework's lookups: that of the user's locale, which the framework sets from
    the environment around each lookup (the process's own stays when the environment names none that
    can be set). Sets the process's locale for that moment and puts it back, as each of the
    framework's lookups does: call on the message thread. Only when available(). */
Codeset usersCodeset();

/** The symbol of a key code in a modifier state as Xlib's lookup takes it from the keyboard map:
    with Control, a symbol outside ASCII gives way to the ASCII one of another group of the key, so
    shortcuts work in every layout; the modifiers that chose the symbol make no text. Only when
    available(). */
Symbol lookUp (_XDisplay* display, unsigned int keycode, unsigned int state);

/** The codeset of a UTF-8 locale. Only when available(). */
Codeset utf8();

/** The text Xlib's lookup makes of this symbol in a codeset, up to its first NUL (as the framework
    reads it); empty for none. Only when available(). */
std::string textOf (Symbol symbol, Codeset codeset);

/** Whether Xlib's lookup makes text of this symbol in a codeset. Only when available(). */
bool makesText (Symbol symbol, Codeset codeset);

/** Whether the framework hands a key press of this symbol to a component, its lookups making text
    in a codeset. Only when available(). */
bool reachesAComponent (Symbol symbol, Codeset codeset);
} // namespace tindra::keyreach
