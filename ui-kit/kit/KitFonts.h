#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindrakit
{
/** The kit's regular and bold typefaces; either may be null. Copies share the typefaces. */
struct KitFonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    /** A font of the given height and tracking; the framework's sans-serif when the typeface is missing. */
    juce::Font get (bool isBold, float height, float kerning) const;
};
} // namespace tindrakit
