#pragma once

#include <juce_core/juce_core.h>

namespace orvane::update
{
/** True when `url` is an https address on one of `hosts` (lower case, port empty or 443), with no
    user part, escapes or white space; with `allowLocal`, a plain http address on 127.0.0.1 or
    localhost (any port) passes too. */
bool urlAllowed (const juce::String& url, const juce::StringArray& hosts, bool allowLocal);
} // namespace orvane::update
