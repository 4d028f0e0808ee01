#include "SceneLeaf.h"

#include "PixelScale.h"
#include "SceneGeometry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace motion
{
namespace
{
    struct Rgb
    {
        int r, g, b;
    };

    Rgb read (const juce::Image::BitmapData& data, int x, int y)
    {
        if (data.pixelFormat == juce::Image::RGB)
        {
            const auto* p = reinterpret_cast<const juce::PixelRGB*> (data.getPixelPointer (x, y));
            return { p->getRed(), p->getGreen(), p->getBlue() };
        }

        const auto c = data.getPixelColour (x, y);
        return { c.getRed(), c.getGreen(), c.getBlue() };
    }

    // Screen blend of a light channel, weighted by amount and feather, over a background channel.
    int screen (int background, int light, float weight)
    {
        const auto k = juce::jmin ((float) light * weight / 255.0f, 1.0f);
        return juce::jlimit (0, 255, juce::roundToInt ((float) background + k * (float) (255 - background)));
    }

    // A light map, the pixel offset at which the tile's first pixel reads it, and the device pixels
    // of the area it lights, whose edges are where it fades out.
    struct Lamp
    {
        juce::Image image;
        juce::Point<int> offset;
        juce::Rectangle<int> lit;
        float amount = 0.0f;
    };
} // namespace

SceneLeaf::SceneLeaf (SceneArt& artToUse, juce::String name, juce::Rectangle<int> bounds, bool showsLine)
    : line (showsLine)
    , art (artToUse)
{
    setName (name);
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    setBounds (bounds);
}

SceneLeaf::~SceneLeaf() = default;

void SceneLeaf::paint (juce::Graphics& g)
{
    const auto s = pixelScale (g);
    // The canvas is drawn with its origin on a device pixel; at a fractional scale the tile's edge may
    // fall inside one, and the frame starts on that pixel, as the canvas's own picture does.
    const auto first = devicePixels (getBounds(), s).getPosition().toFloat() / s - getPosition().toFloat();

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (frameFor (s, ringsLevel, lineLevel), juce::AffineTransform::scale (1.0f / s).translated (first));
}

juce::Rectangle<int> SceneLeaf::devicePixels (juce::Rectangle<int> canvasArea, float s)
{
    return motion::devicePixels (canvasArea, s);
}

juce::Image& SceneLeaf::frameFor (float s, int ringsIn, int lineIn)
{
    if (! sameScale (s, frameScale))
    {
        frames.fill ({});
        frameScale = s;
    }

    const auto l = line ? juce::jlimit (0, lineSteps - 1, lineIn) : 0;
    const auto r = juce::jlimit (0, ringsSteps - 1, ringsIn);
    auto& frame = frames[(size_t) (r * lineSteps + l)];

    if (! frame.isValid())
        frame = compose (s, (float) r / (float) (ringsSteps - 1), (float) l / (float) (lineSteps - 1));

    return frame;
}

juce::Image SceneLeaf::compose (float s, float ringsAmount, float lineAmount)
{
    const auto frame = devicePixels (getBounds(), s);
    juce::Image image (juce::Image::RGB, juce::jmax (1, frame.getWidth()), juce::jmax (1, frame.getHeight()), false);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (s));
        art.draw (g, frame.getPosition().toFloat() / s);
    }

    // Each light map's first pixel lies on the first device pixel of its area, as the frame's does.
    const auto lampFor = [&] (const juce::String& name, juce::Rectangle<int> area, float amount)
    {
        const auto lit = devicePixels (area, s);
        return Lamp { art.lightFor (name, area, s), frame.getPosition() - lit.getPosition(), lit - frame.getPosition(), amount };
    };

    std::vector<Lamp> lamps;
    if (ringsAmount > 0.0f)
        lamps.push_back (lampFor ("rings", SceneGeometry::motionBlock, ringsAmount));
    if (lineAmount > 0.0f && line)
        lamps.push_back (lampFor ("line", SceneGeometry::lineLeaf, lineAmount));

    lamps.erase (std::remove_if (lamps.begin(), lamps.end(), [] (const Lamp& lamp)
                     { return ! lamp.image.isValid(); }),
        lamps.end());
    if (lamps.empty())
        return image;

    const auto w = image.getWidth(), h = image.getHeight();
    juce::Image::BitmapData target (image, juce::Image::BitmapData::readWrite);

    std::vector<std::unique_ptr<juce::Image::BitmapData>> sources;
    for (auto& lamp : lamps)
        sources.push_back (std::make_unique<juce::Image::BitmapData> (lamp.image, juce::Image::BitmapData::readOnly));

    // Each light fades in over two design units from the edges of the area it lights, where it meets
    // unlit background; tiles that share a light meet without a seam. The fade at a pixel is the
    // smaller of its row's and its column's, so the columns' are worked out once.
    const auto fade = [s] (int distance)
    { return juce::jlimit (0.0f, 1.0f, (float) distance / (2.0f * s)); };

    std::vector<std::vector<float>> columnFades;
    for (auto& lamp : lamps)
    {
        std::vector<float> fades ((size_t) w);
        for (int k = 0; k < w; ++k)
            fades[(size_t) k] = fade (juce::jmin (k - lamp.lit.getX(), lamp.lit.getRight() - 1 - k));
        columnFades.push_back (std::move (fades));
    }

    std::vector<float> rowFades (lamps.size());

    for (int j = 0; j < h; ++j)
    {
        for (size_t i = 0; i < lamps.size(); ++i)
            rowFades[i] = fade (juce::jmin (j - lamps[i].lit.getY(), lamps[i].lit.getBottom() - 1 - j));

        for (int k = 0; k < w; ++k)
        {
            const auto before = read (target, k, j);
            int r = before.r, g = before.g, b = before.b;

            for (size_t i = 0; i < lamps.size(); ++i)
            {
                const auto x = k + lamps[i].offset.x, y = j + lamps[i].offset.y;
                if (x < 0 || y < 0 || x >= sources[i]->width || y >= sources[i]->height)
                    continue;

                const auto feather = juce::jmin (rowFades[i], columnFades[i][(size_t) k]);
                const auto light = read (*sources[i], x, y);
                const auto weight = feather * lamps[i].amount;
                r = screen (r, light.r, weight);
                g = screen (g, light.g, weight);
                b = screen (b, light.b, weight);
            }

            // Some platforms' native images hold an RGB request as ARGB, in another byte order, so
            // the layout is asked, not assumed.
            if (target.pixelFormat == juce::Image::RGB)
                reinterpret_cast<juce::PixelRGB*> (target.getPixelPointer (k, j))->setARGB (255, (juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
            else
                target.setPixelColour (k, j, juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b));
        }
    }

    return image;
}
} // namespace motion
