#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orvane::update
{
/** How much of a file is hashed between two looks at `shouldStop`. */
constexpr size_t fileHashChunk = 1 << 20;

/** SHA-256 of a file's whole content as 64 lower-case hexadecimal digits; empty when the file cannot
    be read (or is a link), a read fails, or `shouldStop` (asked between chunks) says stop. */
juce::String sha256Of (const juce::File& file, const std::function<bool()>& shouldStop = {});
} // namespace orvane::update
