#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orvane::update
{
/** Decodes Base64 as RFC 4648 writes it: the standard alphabet, padded to a multiple of four, no
    white space or other bytes. No value for anything else, so nothing half-decoded is ever used. */
std::optional<juce::MemoryBlock> decodeStrictBase64 (const juce::String& text);
} // namespace orvane::update
