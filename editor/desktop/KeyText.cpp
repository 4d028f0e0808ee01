#include "KeyText.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 // The framework's Xlib table and the X types come with its module header only when asked for.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>

 #include <algorithm>
 #include <cstring>
 #include <optional>

namespace tindra::keytext
{
namespace
{
    using Table = juce::X11Symbols;

    // Everything below lives on the message thread, the one that looks the framework's keys up.
    Table::XLookupString xlibLookUp = nullptr;
    ::Display* ownDisplay = nullptr;

    // Whether Xlib makes the connection's text in UTF-8 itself: chosen at the connection's first
    // lookup, in the locale the framework sets around it.
    std::optional<bool> madeInUtf8;

    int lookUp (XKeyEvent* event, const char* buffer, int room, KeySym* symbol, XComposeStatus* status)
    {
        const auto length = xlibLookUp (event, buffer, room, symbol, status);
        if (event == nullptr || buffer == nullptr || room <= 0)
            return length;

        if (! madeInUtf8)
            madeInUtf8 = keyreach::usersCodeset().converter == keyreach::utf8().converter;

        if (*madeInUtf8)
            return length;

        // The framework's own buffer, which its table declares const.
        auto* text = const_cast<char*> (buffer);
        if (length > 0 && std::all_of (text, text + length, [] (char byte)
                { return (unsigned char) byte < 0x80; }))
            return length;

        const auto utf8 = keyreach::textOf (keyreach::lookUp (event->display, event->keycode, event->state), keyreach::utf8());
        const auto copied = std::min ((int) utf8.size(), room - 1);
        std::memcpy (text, utf8.data(), (size_t) copied);
        text[copied] = 0;
        return copied;
    }
} // namespace

void install()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || ! keyreach::available())
        return;

    // A new connection of the framework's makes its first lookup anew.
    if (display != ownDisplay)
    {
        ownDisplay = display;
        madeInUtf8.reset();
    }

    // Once per table: one the framework made afresh (after it shut down and started again) holds
    // Xlib's own function again.
    auto& table = *Table::getInstance();
    if (table.xLookupString == &lookUp)
        return;

    xlibLookUp = table.xLookupString;
    table.xLookupString = &lookUp;
}

keyreach::Codeset codeset()
{
    if (Table::getInstance()->xLookupString == &lookUp)
        return keyreach::utf8();

    return keyreach::usersCodeset();
}
} // namespace tindra::keytext

#else

namespace tindra::keytext
{
void install() {}

keyreach::Codeset codeset()
{
    return {};
}
} // namespace tindra::keytext

#endif
