/*
 * Paints the fixed parts of the editor's canvas and works out where the header and meter card
 * texts go. Content::paint first asks which bands the clip reaches and redraws those alone. It
 * draws the title from the same layout() that TindraEditor::textLayout reports, so the reported
 * positions are the painted ones.
 */
#include "TindraEditor.h"

#include "CanvasBands.h"
#include "MeterCardTexts.h"

#include <Palette.h>

namespace
{
const juce::String brand ("TAVRIN");
const juce::String product ("KEELMARK");

// The title must fit between these two x positions of the header.
constexpr float titleLeft = 24.0f;
constexpr float titleRight = 234.0f;
constexpr float titleKerning = 0.1f;

// The wordmark's place: 10 design units high at (24, 8), its aspect kept by the width.
juce::Rectangle<float> wordmarkArea (const juce::Image& wordmark)
{
    // A 200 x 40 image becomes 50 x 10. The division needs a height above zero, so callers check
    // isValid first.
    const auto w = (float) wordmark.getWidth() * 10.0f / (float) wordmark.getHeight();
    return { 24.0f, 8.0f, w, 10.0f };
}
} // namespace

void TindraEditor::Content::paint (juce::Graphics& g)
{
    const auto bands = canvasbands::touchedBy (g.getClipBounds());
    const auto& p = tindra::palette();

    if (bands.scene)
        owner.art.draw (g, { 0.0f, 0.0f });

    if (bands.header)
    {
        g.setColour (p.canvas);
        g.fillRect (0, 0, 960, 40);

        if (owner.wordmark.isValid())
        {
            // Images are drawn at the context's current opacity, which the band's fill colour has
            // just set.
            g.setOpacity (1.0f);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (owner.wordmark, wordmarkArea (owner.wordmark));
        }

        for (const auto& item : layout().texts)
        {
            g.setColour (item.colour);
            g.setFont (item.font);
            g.drawText (item.text, item.area, item.justification, false);
        }
    }

    if (bands.footer)
    {
        g.setColour (p.canvas);
        g.fillRect (0, 544, 960, 56);
        // Set the level meters and trim knob apart from the foot keys, and those from the engage key.
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        // The dividers run from 554 to 590, which leaves 10 units free above and below in the
        // footer.
        g.fillRect (346, 554, 1, 36);
        g.fillRect (786, 554, 1, 36);
    }
}

tindra::Layout TindraEditor::Content::layout() const
{
    const auto& fonts = owner.fonts;
    const auto& p = tindra::palette();

    const auto widthAt = [&] (float size)
    {
        return fonts.get (true, size, titleKerning).getStringWidthFloat (brand + " ")
               + fonts.get (false, size, titleKerning).getStringWidthFloat (product);
    };

    // From 9.5 down in quarter steps; a title that does not fit at 7.75 is set at 7.5 regardless.
    auto size = 9.5f;
    // The room is 234 - 24 = 210 units. Quarter steps are exact in a float, so the size lands on
    // 7.75 precisely and the loop ends.
    while (widthAt (size) + titleLeft > titleRight)
    {
        if (size <= 7.75f)
        {
            size = 7.5f;
            break;
        }
        size -= 0.25f;
    }

    const auto bold = fonts.get (true, size, titleKerning);
    const auto regular = fonts.get (false, size, titleKerning);
    // Rounded up with a unit to spare, so the brand is not cut at its right edge: 61.3 becomes 63.
    const auto brandWidth = std::ceil (bold.getStringWidthFloat (brand)) + 1.0f;
    const auto productX = titleLeft + brandWidth + regular.getStringWidthFloat (" ");

    tindra::Layout l;
    l.texts.push_back ({ brand, bold, { titleLeft, 21.0f, brandWidth, 14.0f }, juce::Justification::centredLeft, p.text, false });
    // The width stops at zero if the product would start beyond titleRight.
    l.texts.push_back ({ product, regular, { productX, 21.0f, juce::jmax (0.0f, titleRight - productX), 14.0f }, juce::Justification::centredLeft, p.textDim, false });

    if (owner.wordmark.isValid())
        l.shapes.push_back ({ wordmarkArea (owner.wordmark), 0 });

    return l;
}

tindra::Layout TindraEditor::meterCardLayout (int which) const
{
    // Settings, sample rate and listen mode are read from the processor on each call, while
    // reference and readings are the editor's own members, which forceMeterPanel can set.
    const auto settings = processorRef.readSettings();

    cardtexts::Inputs in;
    in.reference = reference;
    in.correlation = readings.correlation;
    in.valid = readings.valid;
    in.sampleRate = processorRef.getSampleRate();
    in.delayMs = settings.delayMs;
    in.fine = settings.fine;
    in.listenMode = processorRef.listenMode.load();
    return cardtexts::layout (fonts, in, which);
}
