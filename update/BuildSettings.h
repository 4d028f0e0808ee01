#pragma once

#include <juce_core/juce_core.h>

namespace orvane::settings
{
/** The maker's website, without a trailing slash (a build setting). */
juce::String makerWebsite();
} // namespace orvane::settings
