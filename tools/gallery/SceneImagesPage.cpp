/*
 * Builds a gallery sheet that shows generated artwork where it lies on the canvas. The wordmark is
 * decoded once and captured by two paintings, while the water and its light maps are decoded
 * inside the paint call, since the display scale that picks their resolution is read there. Both
 * lights are screened into a copy of the water, the result is scaled back to canvas units, and
 * outlines go on top.
 */
#include "Pages.h"

#include <EmbeddedResources.h>
#include <Palette.h>

namespace pages
{
namespace
{
    // Gives an invalid image when no resource has that name. A hit may be shared through JUCE's
    // image cache, so take a copy before writing to its pixels.
    juce::Image decode (const juce::String& name)
    {
        int size = 0;
        const auto* data = tindra::embeddedResource (name, size);
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    // Screens a light map over the background at full strength, to check the two line up.
    void screen (juce::Image& target, const juce::Image& light, juce::Point<int> at)
    {
        // The light map must lie wholly inside the target once placed at the given point, as no
        // coordinate is clipped here.
        juce::Image::BitmapData dst (target, juce::Image::BitmapData::readWrite);
        juce::Image::BitmapData src (light, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < light.getHeight(); ++y)
        {
            for (int x = 0; x < light.getWidth(); ++x)
            {
                const auto b = dst.getPixelColour (at.x + x, at.y + y);
                const auto l = src.getPixelColour (x, y);
                // Black adds nothing and full white gives 255. With bg 100 and li 128 the result
                // is 100 + 128 * 155 / 255 = 177, so the cast cannot wrap.
                const auto mix = [] (juce::uint8 bg, juce::uint8 li)
                { return (juce::uint8) (bg + li * (255 - bg) / 255); };
                dst.setPixelColour (at.x + x, at.y + y, juce::Colour (mix (b.getRed(), l.getRed()), mix (b.getGreen(), l.getGreen()), mix (b.getBlue(), l.getBlue())));
            }
        }
    }
} // namespace

std::unique_ptr<GallerySheet> sceneImages (const tindra::Fonts& fonts)
{
    auto sheet = std::make_unique<GallerySheet> (fonts, "scene-images", 960, 620, tindra::palette().canvas);

    // The header's wordmark as the window places it, and larger.
    const auto wordmark = decode ("orvane-wordmark-white.png");
    sheet->addPainting ({ 24, 8, juce::roundToInt (wordmark.getWidth() * 10.0f / (float) wordmark.getHeight()), 10 }, {}, [wordmark] (juce::Graphics& g, juce::Rectangle<int> area)
        {
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (wordmark, area.toFloat()); });
    sheet->addPainting ({ 200, 4, 320, 33 }, {}, [wordmark] (juce::Graphics& g, juce::Rectangle<int> area)
        {
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (wordmark, area.toFloat()); });

    // The water with both light maps at full strength, at the native resolution of the display scale.
    sheet->addPainting ({ 0, 40, 960, 504 }, "water with the rings and line light maps screened at full strength", [] (juce::Graphics& g, juce::Rectangle<int> area)
        {
                const auto s = g.getInternalContext().getPhysicalPixelScaleFactor();
                // A scale of exactly 1.5 still takes the @1x set. With k = 2 the rings start at
                // image pixel (576, 232).
                const auto suffix = s > 1.5f ? "@2x.jpg" : "@1x.jpg";
                const auto k = s > 1.5f ? 2 : 1;

                auto water = decode (juce::String ("water") + suffix).createCopy();
                if (! water.isValid())
                    return;

                screen (water, decode (juce::String ("rings") + suffix), { 288 * k, (156 - 40) * k });
                screen (water, decode (juce::String ("line") + suffix), { 454 * k, (156 - 40) * k });

                g.drawImageTransformed (water, juce::AffineTransform::scale (1.0f / (float) k).translated ((float) area.getX(), (float) area.getY()));

                // Where the knobs and the artwork's rectangles lie.
                g.setColour (tindra::palette().amber.withAlpha (0.6f));
                // These marks are in canvas coordinates, so the 40 subtracted above for the
                // image's top edge is not taken off here.
                for (auto r : { juce::Rectangle<int> (288, 156, 388, 148), juce::Rectangle<int> (454, 156, 56, 148) })
                    g.drawRect (r, 1);
                for (auto c : { juce::Point<float> (168, 300), juce::Point<float> (792, 300) })
                    g.drawEllipse (juce::Rectangle<float> (150, 150).withCentre (c), 1.0f); });

    return sheet;
}
} // namespace pages
