#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindrakit
{
/** The kit's icons, drawn by iconPath. */
enum class Icon
{
    none = 0,
    play = 1,
    stop = 2,
    download = 3,
    cross = 4,
    grip = 5,
    power = 6,
    snowflake = 7,
    square = 8,
    chevronDown = 9,
    dot = 10,
    sine = 11,
    triangle = 12,
    squareWave = 13,
    ramp = 14
};

/** The icon as one path to fill, sized to the smaller side of the area and centred in it; none gives an empty path. */
juce::Path iconPath (Icon icon, juce::Rectangle<float> area);
} // namespace tindrakit
