#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the artwork's image caches are keyed: by the physical pixel scale of the graphics context. */
namespace motion
{
/** Device pixels per design unit of a graphics context, never below 0.25. */
float pixelScale (juce::Graphics& g);

/** Whether a cache built for one scale serves another: they differ by at most 0.001. */
bool sameScale (float a, float b);

/** Whether a scale is exactly that of a native image: it differs by less than 0.001. */
bool isScale (float scale, float native);

/** Pixels that a length in design units takes at a scale, at least one. */
int pixels (float units, float scale);

/** The device pixels a canvas area touches at a scale, those it only half covers included. A cached
    image whose first pixel is the first of these lines up with what is drawn around it. */
juce::Rectangle<int> devicePixels (juce::Rectangle<int> canvasArea, float scale);
} // namespace motion
