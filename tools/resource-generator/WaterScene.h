#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The one description of the scene's water, in canvas units, from which every image is rendered. */
class WaterScene
{
public:
    WaterScene();

    /** The background's colour at a canvas point. */
    juce::Colour water (float x, float y) const;

    /** The rings light map at a canvas point: the background's ripple crests, lit, on black, fading
        to black towards the motion block's border. */
    juce::Colour ringsLight (float x, float y) const;

    /** The line light map at a canvas point: a column of light midway between the ripple centres,
        fading out the same way towards the block's top and bottom. */
    juce::Colour lineLight (float x, float y) const;

private:
    struct Wave
    {
        float kx, ky, phase, amplitude;
    };

    struct Surface
    {
        float height, dx, dy;
    };

    Surface ambient (float x, float y) const;
    float crest (float x, float y) const;

    std::vector<Wave> waves;
};
