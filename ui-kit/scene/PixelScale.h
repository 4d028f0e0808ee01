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
} // namespace motion
