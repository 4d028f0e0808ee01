#include "BoundedNumbers.h"

#include <algorithm>

namespace orvane::numbers
{
namespace
{
    // Beyond both limits; counting stops there, so no count can overflow.
    constexpr int tooMany = std::max (maxIntegerDigits, maxExponentDigits) + 1;

    // Counts the run of digits at text and steps over it. The framework counts any character its
    // isDigit accepts, and on some systems that includes digits of other scripts, whose values it
    // then takes as far larger than 9: a run with one of them counts as too long.
    int countDigits (juce::String::CharPointerType& text)
    {
        auto count = 0;

        while (juce::CharacterFunctions::isDigit (*text))
        {
            const auto c = text.getAndAdvance();
            count = c >= '0' && c <= '9' ? std::min (count + 1, tooMany) : tooMany;
        }

        return count;
    }
} // namespace

bool skipNumber (juce::String::CharPointerType& text)
{
    const auto start = text;
    const auto integerDigits = countDigits (text);
    auto hasMantissa = integerDigits > 0;

    if (*text == '.')
    {
        ++text;
        hasMantissa = countDigits (text) > 0 || hasMantissa;
    }

    auto exponentDigits = 0;

    // The readers take an exponent only after a mantissa; "e5" alone is no number.
    if (hasMantissa && (*text == 'e' || *text == 'E'))
    {
        auto exponent = text + 1;

        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        if (juce::CharacterFunctions::isDigit (*exponent))
        {
            exponentDigits = countDigits (exponent);
            text = exponent;
        }
    }

    if (text == start)
        ++text;

    return integerDigits <= maxIntegerDigits && exponentDigits <= maxExponentDigits;
}

bool hasOverlongNumber (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (! skipNumber (p))
            return true;

    return false;
}

std::optional<double> readDouble (const juce::String& text)
{
    if (hasOverlongNumber (text))
        return {};

    return text.getDoubleValue();
}

std::optional<juce::int64> readInteger (const juce::String& text)
{
    if (hasOverlongNumber (text))
        return {};

    return text.getLargeIntValue();
}
} // namespace orvane::numbers
