#pragma once

#include <SceneArt.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A window onto part of the 960 x 600 canvas: header, scene and footer bands, with artwork widgets at their canvas places. */
class CanvasExcerpt : public juce::Component
{
public:
    /** Shows the canvas area given; widgets placed in it keep canvas coordinates. */
    explicit CanvasExcerpt (juce::Rectangle<int> canvasArea);

    /** Places a widget on the canvas and keeps it; returns it so the caller can set its state. */
    template <typename ComponentType>
    ComponentType& place (std::unique_ptr<ComponentType> widget, juce::Rectangle<int> canvasBounds)
    {
        auto& ref = *widget;
        widget->setBounds (canvasBounds);
        canvas.addAndMakeVisible (*widget);
        widgets.push_back (std::move (widget));
        return ref;
    }

    /** The artwork every widget of this excerpt draws its background from. */
    SceneArt art;

private:
    struct Canvas : juce::Component
    {
        explicit Canvas (SceneArt& a)
            : art (a) {}
        void paint (juce::Graphics&) override;
        SceneArt& art;
    };

    Canvas canvas { art };
    std::vector<std::unique_ptr<juce::Component>> widgets;
};
