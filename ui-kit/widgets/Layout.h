#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace tindra
{
/** One positioned text run of a widget's drawing list, in the widget's own coordinates. */
struct TextItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    juce::Justification justification { juce::Justification::centredLeft };
    juce::Colour colour;
    bool flag = false;

    /** The bounds of the glyphs this item really draws. */
    juce::Rectangle<float> ink() const;
};

/** One marked rectangle of a widget's drawing list: kind 0 is a box, kind 1 a drawn mark. */
struct Shape
{
    juce::Rectangle<float> area;
    std::uint8_t kind = 0;
};

/** A widget's declarative drawing list, used both for painting and for inspection. */
struct Layout
{
    std::vector<TextItem> texts;
    std::vector<Shape> shapes;
};
} // namespace tindra
