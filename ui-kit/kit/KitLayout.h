#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tindrakit
{
/** One text run of a kit layout, in the widget's own coordinates, with an optional halo behind it. */
struct TextItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification { juce::Justification::centred };
    juce::Colour colour;
    bool halo = false;
    juce::Colour haloColour;

    /** Draws the halo (when set) and then the text, without ellipsis. */
    void draw (juce::Graphics& g) const;
};

/** A kit widget's drawing list: text runs and marked rectangles. */
struct Layout
{
    std::vector<TextItem> texts;
    std::vector<juce::Rectangle<float>> shapes;
};
} // namespace tindrakit
