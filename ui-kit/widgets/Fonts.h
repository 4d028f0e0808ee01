#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindra
{
/** The regular and bold typefaces of all text; either may be null. */
struct Fonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    /** A font of the given height and tracking; the framework's sans-serif when the typeface is missing. */
    juce::Font get (bool isBold, float height, float kerning) const;
};
} // namespace tindra
