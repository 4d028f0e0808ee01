#pragma once

#include <juce_core/juce_core.h>

namespace tindra
{
/** The text in capitals by the Unicode case rules, whatever locale the process runs in. */
juce::String upperCased (const juce::String& text);
} // namespace tindra
