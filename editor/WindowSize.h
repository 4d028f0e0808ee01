#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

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

/** Whether the window at a scale fits a display's user area, with room for a title bar above it. */
bool fits (float scale, juce::Rectangle<int> userArea);

/** The scale a new window opens at, given the remembered one and the user area of the display it
    opens on (none without a display): the remembered scale where it fits, else the largest of
    `scales` that fits, else the smallest. The remembered scale is left as it is, so that a larger
    display gets it back. */
float openingScale (float remembered, std::optional<juce::Rectangle<int>> userArea);
} // namespace windowsize
