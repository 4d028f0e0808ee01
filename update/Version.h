#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace orvane::update
{
/** A dotted version number: one to four parts, each 0 to 999999, most significant first. */
struct Version
{
    std::vector<int> parts;

    /** Reads "1.2.3" (surrounding spaces and one leading v or V allowed); no value when it is not a version. */
    static std::optional<Version> parse (const juce::String& text);

    /** -1, 0 or 1 as this version is older than, equal to or newer than `other`; missing parts count as 0. */
    int compare (const Version& other) const;

    /** The parts in decimal joined with dots. */
    juce::String toString() const;
};
} // namespace orvane::update
