#pragma once

#include <juce_graphics/juce_graphics.h>

/** The design rectangles that the artwork and the meter card share, in canvas coordinates. */
namespace SceneGeometry
{
/** Area of the rings light map: the three scene tiles together. */
inline const juce::Rectangle<int> motionBlock { 288, 156, 388, 148 };

/** Area of the line light map: the middle tile. */
inline const juce::Rectangle<int> lineLeaf { 454, 156, 56, 148 };

/** The logo. */
inline const juce::Rectangle<int> logoLeaf { 340, 44, 280, 110 };

/** The meter card. */
inline const juce::Rectangle<int> meterCard { 318, 306, 324, 228 };
} // namespace SceneGeometry
