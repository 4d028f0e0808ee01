#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

/** The scene band's water background, darkened under the knobs, and the light maps of the animated tiles. */
class SceneArt
{
public:
    /** A soft circular shadow: centre in canvas coordinates, reach from the centre, opacity at the centre. */
    struct Shade
    {
        float x = 0.0f, y = 0.0f;
        /** The reach from the centre: the drawn disc has this radius. */
        float diameter = 0.0f;
        float alpha = 0.0f;
    };

    /** One light map, decoded at both resolutions and rescaled for the last odd scale. */
    struct Light
    {
        juce::Image image1x, image2x;
        juce::Image scaled;
        float scaledFor = -1.0f;
        bool loaded = false;
    };

    /** Loads both backgrounds; no shades, empty caches. */
    SceneArt();

    /** The embedded image with this original file name, or a null image. */
    static juce::Image image (const juce::String& fileName);

    /** The background at a physical scale: a native image at 1 and 2, else rescaled once per scale. */
    juce::Image& imageFor (float scale);

    /** The whole scene band with the shades baked in, as an opaque image at a physical scale. */
    juce::Image& shadedFor (float scale);

    /** Draws every shade, each moved by minus the origin. */
    void drawShades (juce::Graphics& g, juce::Point<float> origin) const;

    /** The light map of that name at a physical scale, sized from the area's width and height. */
    juce::Image lightFor (const juce::String& name, juce::Rectangle<int> area, float scale);

    /** Paints the scene band so that canvas point (X, Y) lands at (X, Y) minus the origin. */
    void draw (juce::Graphics& g, juce::Point<float> origin);

    /** Written once by the owner before the first paint. */
    std::vector<Shade> shades;
    /** Colour of the gradient drawn when the backgrounds are missing. */
    juce::Colour tint { 0xff38c8dc };
    std::map<juce::String, Light> lights;
    juce::Image background1x, background2x;
    juce::Image rescaled;
    float rescaledScale = -1.0f;
    juce::Image shaded;
    float shadedScale = -1.0f;
    size_t shadedCount = 0;

private:
    void drawFallback (juce::Graphics& g, juce::Point<float> origin) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SceneArt)
};
