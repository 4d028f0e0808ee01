#pragma once

#include "Version.h"

#include <optional>

namespace orvane::update
{
/** The version in an operating-system name ("Windows 8.1" gives 8.1): the last space-separated word
    that starts with a digit, parsed; none when there is no such word or it is not a version. */
std::optional<Version> osVersionFromName (const juce::String& name);

/** The running operating system's version, when its name carries one (on Linux it never does). */
std::optional<Version> thisOsVersion();
} // namespace orvane::update
