#pragma once

#include "ui-kit/KitTestSupport.h"

#include <SceneArt.h>

#include <vector>

namespace arttest
{
/** The four shades the window gives its scene: under the two big and the two small knobs. */
inline std::vector<SceneArt::Shade> windowShades()
{
    return { { 168.0f, 306.0f, 150.0f, 0.42f }, { 792.0f, 306.0f, 150.0f, 0.42f }, { 168.0f, 484.0f, 64.0f, 0.30f }, { 792.0f, 484.0f, 64.0f, 0.30f } };
}

/** Pixels of a that differ from the same area of b, placed at an offset, by more than a tolerance per channel. */
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Point<int> offsetInB = {}, int tolerance = 0)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! kittest::near (a.getPixelAt (x, y).withAlpha ((juce::uint8) 255), b.getPixelAt (x + offsetInB.x, y + offsetInB.y).withAlpha ((juce::uint8) 255), tolerance))
                ++count;
    return count;
}

/** A black light map with white columns from x0 to x1 (design units), at 1x and 2x. */
inline SceneArt::Light stripedLight (int width, int height, int x0, int x1)
{
    const auto make = [&] (int k)
    {
        juce::Image image (juce::Image::RGB, width * k, height * k, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillRect (x0 * k, 0, (x1 - x0) * k, height * k);
        return image;
    };

    SceneArt::Light light;
    light.image1x = make (1);
    light.image2x = make (2);
    light.loaded = true;
    return light;
}
} // namespace arttest
