/*
 * Walks the words of an operating-system name from the last to the first and parses the one led by
 * a digit, giving up if none is.
 */
#include "OsVersion.h"

namespace orvane::update
{
std::optional<Version> osVersionFromName (const juce::String& name)
{
    const auto tokens = juce::StringArray::fromTokens (name, " ", {});

    for (int i = tokens.size(); --i >= 0;)
        if (juce::CharacterFunctions::isDigit (tokens[i][0]))
            return Version::parse (tokens[i]);

    return std::nullopt;
}

std::optional<Version> thisOsVersion()
{
    return osVersionFromName (juce::SystemStats::getOperatingSystemName());
}
} // namespace orvane::update
