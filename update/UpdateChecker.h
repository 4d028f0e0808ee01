#pragma once

#include <juce_core/juce_core.h>

namespace orvane::update
{
/** Checks for, downloads and starts updates on request, with a card over its host component. */
class UpdateChecker
{
public:
    /** The address test of the update list's own address: https (or, with `allowLocal`, plain http on
        the loopback) with the address's own host as the only allowed host. */
    static bool urlAllowedForManifest (const juce::String& url, bool allowLocal);
};
} // namespace orvane::update
