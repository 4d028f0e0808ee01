/*
 * Keeps captions and paintings in two lists and draws both in one pass: the ground, then the
 * painters in the order they were added, then the captions. JUCE paints child widgets after that,
 * so a widget that overlaps a caption covers it.
 */
#include "GallerySheet.h"

#include <Palette.h>

GallerySheet::GallerySheet (const tindra::Fonts& fontsToUse, const juce::String& name, int width, int height, juce::Colour groundColour)
    : fonts (fontsToUse)
    , ground (groundColour)
{
    setName (name);
    setSize (width, height);
    setOpaque (true);
}

void GallerySheet::addPainting (juce::Rectangle<int> bounds, const juce::String& caption, std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter)
{
    captions.push_back ({ bounds, caption });
    paintings.push_back ({ bounds, std::move (painter) });
}

void GallerySheet::paint (juce::Graphics& g)
{
    g.fillAll (ground);

    for (auto& p : paintings)
    {
        // Painters may fill "everything": keep them to their own area.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (p.bounds);
        p.painter (g, p.bounds);
    }

    g.setColour (tindra::palette().textDim.withAlpha (0.8f));
    g.setFont (fonts.get (false, 9.0f, 0.0f));
    // The text box reaches 20 units past the item on both sides, so a key 28 wide has 68 for its
    // caption.
    for (auto& c : captions)
        g.drawText (c.text, c.bounds.getX() - 20, c.bounds.getBottom() + 2, c.bounds.getWidth() + 40, 12, juce::Justification::centredTop, false);
}
