#include "KeyReach.h"

#include "XlibFunction.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 #include <X11/XKBlib.h>
 #include <X11/Xutil.h>
 #include <X11/keysym.h>

 #include <algorithm>
 #include <clocale>
 #include <string>
 #include <utility>

namespace tindra::keyreach
{
namespace
{
    using LookUpKeySymbol = decltype (&::XkbLookupKeySym);
    using ConvertCase = decltype (&::XConvertCase);
    using CharsetName = char* (*) ();
    using ConverterFor = void* (*) (const char*);
    using Convert = int (*) (void*, KeySym, unsigned char*, int);

    /** Xlib's lookup of a key's symbol in the keyboard map, the first step of its lookup of text,
        which leaves the connection's conversion to text alone. */
    LookUpKeySymbol lookUpKeySymbol()
    {
        static const auto found = reinterpret_cast<LookUpKeySymbol> (xlib::function ("XkbLookupKeySym"));
        return found;
    }

    // Xlib's own steps of choosing a connection's codeset and converting into it, exported by the
    // library though not declared in its headers.

    /** The X name of the codeset of the locale set now ("STRING", Latin-1, for "C"). */
    CharsetName charsetName()
    {
        static const auto found = reinterpret_cast<CharsetName> (xlib::function ("_XkbGetCharset"));
        return found;
    }

    /** Xlib's conversion into a codeset of that name; null for none. */
    ConverterFor converterFor()
    {
        static const auto found = reinterpret_cast<ConverterFor> (xlib::function ("_XimGetLocaleCode"));
        return found;
    }

    /** Xlib's conversion of a symbol's character into a codeset: ASCII as itself, anything else
        through the codeset's converter; the number of bytes, 0 for none. */
    Convert convert()
    {
        static const auto found = reinterpret_cast<Convert> (xlib::function ("_XimGetCharCode"));
        return found;
    }

    /** Xlib's case conversion, which its text step applies while Caps Lock is left for it. */
    ConvertCase convertCase()
    {
        static const auto found = reinterpret_cast<ConvertCase> (xlib::function ("XConvertCase"));
        return found;
    }

    /** The symbol Xlib's text step goes on with, and hands back: raised to its capital while Caps
        Lock is left for the text (Xlib's capitals of a few Latin-1 letters are no symbols at all). */
    KeySym textSymbol (Symbol symbol)
    {
        if ((symbol.textModifiers & LockMask) == 0)
            return symbol.keySymbol;

        KeySym lower = NoSymbol, upper = NoSymbol;
        convertCase() (symbol.keySymbol, &lower, &upper);
        return upper;
    }

    /** The text Xlib's conversion makes of a symbol in a codeset before Control has its say; the
        number of its bytes, 0 for none. */
    int convertedText (KeySym symbol, Codeset codeset, unsigned char* text, int room)
    {
        // A dead accent on its own stands for the accent.
        static constexpr std::pair<KeySym, KeySym> accents[] {
            { XK_dead_grave, XK_grave },
            { XK_dead_acute, XK_acute },
            { XK_dead_circumflex, XK_asciicircum },
            { XK_dead_tilde, XK_asciitilde },
            { XK_dead_macron, XK_macron },
            { XK_dead_breve, XK_breve },
            { XK_dead_abovedot, XK_abovedot },
            { XK_dead_diaeresis, XK_diaeresis },
            { XK_dead_abovering, XK_degree },
            { XK_dead_doubleacute, XK_doubleacute },
            { XK_dead_caron, XK_caron },
            { XK_dead_cedilla, XK_cedilla },
            { XK_dead_ogonek, XK_ogonek },
            { XK_dead_iota, XK_Greek_iota },
            { XK_dead_voiced_sound, XK_voicedsound },
            { XK_dead_semivoiced_sound, XK_semivoicedsound },
        };
        for (const auto& [dead, accent] : accents)
        {
            if (symbol == dead)
            {
                symbol = accent;
                break;
            }
        }

        // Of the keyboard's function keys, only those of an ASCII control or a keypad character type.
        if ((symbol & ~(KeySym) 0xff) == 0xff00)
        {
            if (symbol == XK_KP_Space)
                symbol = ' ';
            else if ((symbol >= XK_BackSpace && symbol <= XK_Clear) || symbol == XK_Return
                     || symbol == XK_Escape || symbol == XK_KP_Tab || symbol == XK_KP_Enter
                     || (symbol >= XK_KP_Multiply && symbol <= XK_KP_9) || symbol == XK_KP_Equal
                     || symbol == XK_Delete)
                symbol &= 0x7f;
            else
                return 0;
        }

        return convert() (codeset.converter, symbol, text, room);
    }
} // namespace

bool available()
{
    return lookUpKeySymbol() != nullptr && convertCase() != nullptr && charsetName() != nullptr
           && converterFor() != nullptr && convert() != nullptr;
}

Codeset usersCodeset()
{
    // The framework's own steps around each lookup, Xlib choosing the codeset in between as it does
    // at a connection's first.
    const auto* current = std::setlocale (LC_ALL, nullptr);
    const std::string before (current != nullptr ? current : "");
    std::setlocale (LC_ALL, "");
    const Codeset codeset { converterFor() (charsetName()()) };
    if (! before.empty())
        std::setlocale (LC_ALL, before.c_str());
    return codeset;
}

Symbol lookUp (::Display* display, unsigned int keycode, unsigned int state)
{
    auto* look = lookUpKeySymbol();
    KeySym symbol = NoSymbol;
    unsigned int consumed = 0;
    if (look == nullptr || ! look (display, (KeyCode) keycode, state, &consumed, &symbol))
        return {};

    // Xlib's defaults: Control falls back on an ASCII symbol of another group, and the modifiers
    // the key's type used to choose the symbol are consumed.
    if ((state & ControlMask) != 0 && symbol > 0x7f)
    {
        for (unsigned int group = 0; group < XkbNumKbdGroups; ++group)
        {
            if (group == (unsigned int) XkbGroupForCoreState (state))
                continue;

            KeySym other = NoSymbol;
            unsigned int otherConsumed = 0;
            if (look (display, (KeyCode) keycode, XkbBuildCoreState (state, group), &otherConsumed, &other)
                && other != NoSymbol && other < 0x80)
            {
                symbol = other;
                consumed = otherConsumed;
                break;
            }
        }
    }

    return { symbol, state & ~consumed };
}

Codeset utf8()
{
    return { converterFor() ("UTF-8") };
}

std::string textOf (Symbol symbol, Codeset codeset)
{
    // The room the framework gives its lookup, which no character of any codeset fills.
    unsigned char text[64] {};
    const auto length = convertedText (textSymbol (symbol), codeset, text, (int) sizeof (text));
    if (length <= 0)
        return {};

    if ((symbol.textModifiers & ControlMask) != 0)
    {
        // With Control, text of one byte becomes its control character (a byte beyond ASCII stays),
        // and longer text none at all.
        if (length > 1)
            return {};

        auto& byte = text[0];
        if ((byte >= '@' && byte < 0x7f) || byte == ' ')
            byte &= 0x1f;
        else if (byte == '2')
            byte = 0;
        else if (byte >= '3' && byte <= '7')
            byte = (unsigned char) (byte - ('3' - 0x1b));
        else if (byte == '8')
            byte = 0x7f;
        else if (byte == '/')
            byte = '_' & 0x1f;
    }

    // NUL, as the framework reads the text, ends it.
    const unsigned char* begin = text;
    return std::string (begin, std::find (begin, begin + std::min (length, (int) sizeof (text)), 0));
}

bool makesText (Symbol symbol, Codeset codeset)
{
    return ! textOf (symbol, codeset).empty();
}

bool reachesAComponent (Symbol symbol, Codeset codeset)
{
    const auto key = textSymbol (symbol);
    if (makesText (symbol, codeset) || ((key & 0xff00) == 0 && key >= 8))
        return true;

    if (key >= XK_F1 && key <= XK_F35)
        return true;

    switch (key)
    {
        case XK_Left: case XK_Right: case XK_Up: case XK_Down:
        case XK_Page_Up: case XK_Page_Down: case XK_Home: case XK_End:
        case XK_Insert: case XK_Delete:
        case XK_KP_Left: case XK_KP_Right: case XK_KP_Up: case XK_KP_Down:
        case XK_KP_Page_Up: case XK_KP_Page_Down: case XK_KP_Home: case XK_KP_End:
        case XK_KP_Insert: case XK_KP_Delete: case XK_KP_Enter:
        case XK_Tab: case XK_ISO_Left_Tab: case XK_Return: case XK_Escape: case XK_BackSpace:
            return true;
        default:
            return false;
    }
}
} // namespace tindra::keyreach

#else

namespace tindra::keyreach
{
bool available()
{
    return false;
}

Codeset usersCodeset()
{
    return {};
}

Symbol lookUp (_XDisplay*, unsigned int, unsigned int)
{
    return {};
}

Codeset utf8()
{
    return {};
}

std::string textOf (Symbol, Codeset)
{
    return {};
}

bool makesText (Symbol, Codeset)
{
    return false;
}

bool reachesAComponent (Symbol, Codeset)
{
    return false;
}
} // namespace tindra::keyreach

#endif
