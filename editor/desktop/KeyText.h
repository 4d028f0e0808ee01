#pragma once

#include "KeyReach.h"

namespace tindra::keytext
{
/** A key press's text reaches the window's components as the character of its symbol, whatever the
    codeset of the user's locale.

    The framework takes a key's text from Xlib's XLookupString, which makes it in the codeset of the
    locale (Latin-1 in "C", in which a host started with LC_ALL=C runs), and then reads those bytes as
    UTF-8: é arrives as a broken sequence and я or α as no text at all, so a text field of the window
    (the name field of the framework's own save dialog) drops every letter beyond ASCII. Where that
    codeset is not UTF-8, the lookup in the framework's table of Xlib functions hands back the text
    Xlib makes of the key's symbol in UTF-8, as in a UTF-8 locale; text in ASCII, the same in every
    codeset, stays as Xlib made it. In a UTF-8 locale Xlib's own text stays.

    Linux only; elsewhere, and with an X library that lacks what KeyReach needs, the framework's
    own lookup stays. */

/** Puts the lookup into the framework's table of Xlib functions. Call on the message thread before
    the window is shown; again for every window, as the framework may have started afresh since. */
void install();

/** The codeset in which the framework's key presses now make the text it hands to components: UTF-8
    once the lookup is in place, else that of the user's locale. Only when keyreach::available(). */
keyreach::Codeset codeset();
} // namespace tindra::keytext
