#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

/** The remembered window scale: one key in a small per-user settings file. */
namespace windowsize
{
/** The scales the settings menu offers. */
inline constexpr std::array<float, 5> scales { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };

/** The settings file's options for an application name. */
juce::PropertiesFile::Options options (const juce::String& applicationName);

/** The remembered scale, always within 0.75..2; 1 when missing or unreadable. */
float load (const juce::String& applicationName);

/** Remembers a scale (clamped, four decimals); a failure to write is ignored. */
void save (const juce::String& applicationName, float scale);
} // namespace windowsize
