#pragma once

#include <juce_core/juce_core.h>

namespace dova
{
    /** A whole number from outside text (a state block, a preset tag): its leading digits, or -1
        when there are none, when it is negative, or when it has more digits than an int holds.
        The framework's readers wrap a long run of digits into range instead. */
    inline int storedIndex (const juce::String& text)
    {
        const auto digits = text.trimStart().initialSectionContainingOnly ("0123456789");
        const auto significant = digits.trimCharactersAtStart ("0");

        if (digits.isEmpty() || significant.length() > 9)
            return -1;

        return significant.isEmpty() ? 0 : significant.getIntValue();
    }
}
