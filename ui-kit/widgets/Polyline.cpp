/*
 * Joins points into one path, transforming each before it is added.
 */
#include "Polyline.h"

namespace tindra
{
juce::Path polyline (std::initializer_list<juce::Point<float>> points, const juce::AffineTransform& toArea, bool closed)
{
    juce::Path p;
    auto first = true;

    for (auto pt : points)
    {
        const auto mapped = pt.transformedBy (toArea);

        if (first)
            p.startNewSubPath (mapped);
        else
            p.lineTo (mapped);

        first = false;
    }

    // With no points, no subpath was started, so there is nothing to close.
    if (closed && ! first)
        p.closeSubPath();

    return p;
}
} // namespace tindra
