#include "JsonScreen.h"

#include "BoundedNumbers.h"

#include <vector>

namespace orvane::update
{
bool jsonSafeToParse (const juce::String& text, int maxNesting, int maxKeys)
{
    // The key count of each open object, innermost last; -1 marks an array, whose values hold no keys.
    std::vector<int> open;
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
            if ((int) open.size() >= maxNesting)
                return false;

            open.push_back (c == '{' ? 0 : -1);
        }
        else if ((c == ']' || c == '}') && ! open.empty())
        {
            open.pop_back();
        }
        else if (c == '-')
        {
            const auto next = p.findEndOfWhitespace();

            if (! juce::CharacterFunctions::isDigit (*next))
                return false;
        }
        // Every key is followed by a colon, and nothing else in an object is.
        else if (c == ':' && ! open.empty() && open.back() >= 0 && ++open.back() > maxKeys)
        {
            return false;
        }
    }

    return true;
}
} // namespace orvane::update
