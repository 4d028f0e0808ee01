#include "CanvasExcerpt.h"

#include <Palette.h>

CanvasExcerpt::CanvasExcerpt (juce::Rectangle<int> canvasArea)
{
    // The shades the window gives its scene, under the big and the small knobs.
    art.shades = { { 168.0f, 306.0f, 150.0f, 0.42f }, { 792.0f, 306.0f, 150.0f, 0.42f }, { 168.0f, 484.0f, 64.0f, 0.30f }, { 792.0f, 484.0f, 64.0f, 0.30f } };

    setOpaque (true);
    setSize (canvasArea.getWidth(), canvasArea.getHeight());
    canvas.setBounds (-canvasArea.getX(), -canvasArea.getY(), 960, 600);
    addAndMakeVisible (canvas);
}

void CanvasExcerpt::Canvas::paint (juce::Graphics& g)
{
    g.fillAll (tindra::palette().canvas);
    art.draw (g, {});
}
