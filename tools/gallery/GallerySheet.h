#pragma once

#include <Fonts.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** One gallery page: widgets placed on a ground, each with a small caption under it. */
class GallerySheet : public juce::Component
{
public:
    GallerySheet (const tindra::Fonts& fonts, const juce::String& name, int width, int height, juce::Colour ground);

    /** Places a widget and keeps it; returns it so the caller can set its state. */
    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> widget, juce::Rectangle<int> bounds, const juce::String& caption)
    {
        auto& ref = *widget;
        widget->setBounds (bounds);
        addAndMakeVisible (*widget);
        captions.push_back ({ bounds, caption });
        widgets.push_back (std::move (widget));
        return ref;
    }

    /** Something painted straight onto the sheet, for painters that are not components. */
    void addPainting (juce::Rectangle<int> bounds, const juce::String& caption, std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter);

    void paint (juce::Graphics&) override;

private:
    struct Caption
    {
        juce::Rectangle<int> bounds;
        juce::String text;
    };

    struct Painting
    {
        juce::Rectangle<int> bounds;
        std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter;
    };

    const tindra::Fonts& fonts;
    juce::Colour ground;
    std::vector<std::unique_ptr<juce::Component>> widgets;
    std::vector<Caption> captions;
    std::vector<Painting> paintings;
};
