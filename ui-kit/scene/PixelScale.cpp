/*
 * Converts between design units and device pixels, and compares scales with a tolerance for
 * rounding noise.
 */
#include "PixelScale.h"

#include <cmath>

namespace motion
{
float pixelScale (juce::Graphics& g)
{
    return juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

bool sameScale (float a, float b)
{
    return std::abs (a - b) <= 0.001f;
}

bool isScale (float scale, float native)
{
    return std::abs (scale - native) < 0.001f;
}

int pixels (float units, float scale)
{
    return juce::jmax (1, juce::roundToInt (units * scale));
}

juce::Rectangle<int> devicePixels (juce::Rectangle<int> canvasArea, float scale)
{
    // Edges round outward: 454 to 510 at 1.25 is 567.5 to 637.5, giving 567 to 638.
    return canvasArea.transformedBy (juce::AffineTransform::scale (scale));
}
} // namespace motion
