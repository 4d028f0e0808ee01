#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindra
{
/** The icons drawn in code by drawIcon. */
enum class Icon
{
    none = 0,
    menu = 1,
    save = 2,
    previous = 3,
    next = 4,
    undo = 5,
    redo = 6,
    settings = 7,
    help = 8,
    power = 9
};

/** Draws an icon in one colour, sized to the smaller side of the area and centred in it. */
void drawIcon (juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour);
} // namespace tindra
