#pragma once

#include <juce_core/juce_core.h>

namespace orvane::update
{
/** The deepest nesting of arrays and objects an update list may use; the framework's JSON parser
    recurses once per level, so deeper text would only exhaust the stack. */
constexpr int maxJsonNesting = 32;

/** True when JSON text from outside is safe to hand to the framework's parser: it never opens more
    than `maxNesting` arrays or objects inside one another, and every minus sign outside a string is
    followed by a digit (the parser reads past the end of the text after a lone "-"). Brackets and
    signs inside strings do not count. The text need not be valid JSON. */
bool jsonSafeToParse (const juce::String& text, int maxNesting = maxJsonNesting);

/** The most keys one object of an update list may hold. The envelope needs three, and the payload's
    largest object, its products, one per product of the maker: far fewer. The framework's parser
    looks through an object's keys for every key it adds, so the cost of an object grows with the
    square of its keys; with this cap it stays linear in the text. */
constexpr int maxJsonKeys = 256;

/** True when no object in JSON text from outside holds more than `maxKeys` keys (each key counts,
    repeated ones too). Braces and colons inside strings do not count; the text need not be valid
    JSON. Run it with `jsonSafeToParse`, which bounds the nesting this walks. */
bool jsonKeysWithin (const juce::String& text, int maxKeys = maxJsonKeys);
} // namespace orvane::update
