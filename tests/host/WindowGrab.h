#pragma once

#include "ScreenGrab.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The screen under a window as an image, or an invalid image when the screen does not hold it. */
inline juce::Image grabWindow (juce::Component& window)
{
    const auto area = window.getScreenBounds();
    std::vector<std::uint32_t> pixels;
    if (! grabScreen (area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels))
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            data.setPixelColour (x, y, juce::Colour (pixels[(size_t) (y * area.getWidth() + x)]));
    return image;
}
