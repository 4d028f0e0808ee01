#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace tindra
{
/** Straight segments through points given on an icon's own grid, mapped by a transform, as one subpath. */
juce::Path polyline (std::initializer_list<juce::Point<float>> points, const juce::AffineTransform& toArea, bool closed = false);
} // namespace tindra
