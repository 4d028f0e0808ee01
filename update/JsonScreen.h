#pragma once

#include <juce_core/juce_core.h>

namespace orvane::update
{
/** The deepest nesting of arrays and objects an update list may use; the framework's JSON parser
    recurses once per level, so deeper text would only exhaust the stack. */
constexpr int maxJsonNesting = 32;

/** The most keys one object of an update list may hold. The envelope needs three, and the payload's
    largest object, its products, one per product of the maker: far fewer. The framework's parser
    looks through an object's keys for every key it adds, so the cost of an object grows with the
    square of its keys; with this cap it stays linear in the text. */
constexpr int maxJsonKeys = 256;

/** True when JSON text from outside is safe to hand to the framework's parser: it never opens more
    than `maxNesting` arrays or objects inside one another, no object holds more than `maxKeys` keys
    (each key counts, repeated ones too), every minus sign outside a string is followed by a digit
    (the parser reads past the end of the text after a lone "-"), and no number outside a string has
    more integer or exponent digits than orvane::numbers allows (the parser would overflow reading
    it). Brackets, colons, signs and digits inside strings do not count. The text need not be valid
    JSON. */
bool jsonSafeToParse (const juce::String& text, int maxNesting = maxJsonNesting, int maxKeys = maxJsonKeys);
} // namespace orvane::update
