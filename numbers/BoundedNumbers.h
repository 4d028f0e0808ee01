#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvane::numbers
{
/** The framework's number readers multiply digits without an overflow check: its double reader
    the digits of the exponent, its JSON reader the digits before the point. Text from outside
    (host state, preset files, parameter text, settings, update lists) therefore passes this one
    rule before any of them sees it. Every value of ours needs far fewer digits: 18 integer digits
    still fit a 64-bit integer, and no double needs more than three exponent digits. */
inline constexpr int maxIntegerDigits = 18;
inline constexpr int maxExponentDigits = 3;

/** Steps over the number that starts at `text` (digits, then an optional point with digits, then
    an optional exponent with its sign; the number's own sign is not part of it) and returns false
    when it has more integer or exponent digits than allowed. At a character that starts no number
    it steps over that one character. */
bool skipNumber (juce::String::CharPointerType& text);

/** True when any number anywhere in the text breaks the limits above. */
bool hasOverlongNumber (const juce::String& text);

/** The text's leading number as juce::String::getDoubleValue reads it, or nothing when the text
    holds an overlong number. */
std::optional<double> readDouble (const juce::String& text);

/** The text's leading whole number as juce::String::getLargeIntValue reads it, or nothing when the
    text holds an overlong number. */
std::optional<juce::int64> readInteger (const juce::String& text);
} // namespace orvane::numbers
