#include "JsonScreen.h"

#include "BoundedNumbers.h"

namespace orvane::update
{
bool jsonSafeToParse (const juce::String& text, int maxNesting)
{
    auto depth = 0;
    juce::juce_wchar quote = 0; // the quote that opened the string we are in, 0 outside strings

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // The parser reads the digits before the point into a 64-bit integer and the exponent into
        // an int, neither checked for overflow.
        if (quote == 0 && (juce::CharacterFunctions::isDigit (*p) || *p == '.'))
        {
            if (! orvane::numbers::skipNumber (p))
                return false;

            continue;
        }

        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;
                p.getAndAdvance();
            }
            else if (c == quote)
            {
                quote = 0;
            }
        }
        // The framework also reads values in single quotes.
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxNesting)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
        else if (c == '-')
        {
            const auto next = p.findEndOfWhitespace();

            if (! juce::CharacterFunctions::isDigit (*next))
                return false;
        }
    }

    return true;
}
} // namespace orvane::update
