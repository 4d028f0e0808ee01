/*
 * Supplies the scene's background and light maps at the device's own scale, so that a repaint can
 * copy pixels instead of resampling. Painting takes the band with its shadows baked in, which is
 * built in turn from a native background or a rescaled one; the lights are chosen the same way by
 * name. Each derived image is held for a single scale, and a request at another odd scale replaces
 * it.
 */
#include "SceneArt.h"

#include "EmbeddedResources.h"
#include "PixelScale.h"

namespace
{
// The scene band of the canvas: the background image covers exactly this.
constexpr float bandTop = 40.0f, bandWidth = 960.0f, bandHeight = 504.0f;

juce::Image rescale (const juce::Image& source, float width, float height, float scale)
{
    return source.rescaled (motion::pixels (width, scale), motion::pixels (height, scale), juce::Graphics::highResamplingQuality);
}
} // namespace

SceneArt::SceneArt()
    : background1x (image ("water@1x.jpg"))
    , background2x (image ("water@2x.jpg"))
{
}

juce::Image SceneArt::image (const juce::String& fileName)
{
    int size = 0;
    if (const auto* data = tindra::embeddedResource (fileName, size))
        return juce::ImageCache::getFromMemory (data, size);
    return {};
}

juce::Image& SceneArt::imageFor (float s)
{
    if (background1x.isValid() && motion::isScale (s, 1.0f))
        return background1x;
    if (background2x.isValid() && motion::isScale (s, 2.0f))
        return background2x;
    if (rescaled.isValid() && motion::sameScale (s, rescaledScale))
        return rescaled;

    // Above 1 the larger image is the source, so 1.5 shrinks the 2x image rather than stretching
    // the 1x. Either stands in when the other is missing.
    const auto& source = s > 1.0f && background2x.isValid() ? background2x
                         : background1x.isValid()           ? background1x
                                                            : background2x;
    rescaled = rescale (source, bandWidth, bandHeight, s);
    rescaledScale = s;
    return rescaled;
}

juce::Image& SceneArt::shadedFor (float s)
{
    // The list of shades is compared by its length alone: adding one rebuilds the image, editing
    // one in place does not.
    if (shaded.isValid() && motion::sameScale (s, shadedScale) && shadedCount == shades.size())
        return shaded;

    const auto& base = imageFor (s);

    // Cleared: at scales where the band is not a whole number of pixels the last row and column are only partly covered.
    shaded = juce::Image (juce::Image::RGB, motion::pixels (bandWidth, s), motion::pixels (bandHeight, s), true);
    {
        juce::Graphics g (shaded);

        if (base.isValid())
        {
            // Image pixels per design unit. A background rescaled for 1.5 is 1440 wide, so this is
            // 1440 / 960 = 1.5 and the image is drawn one to one. It is drawn before the transform
            // is added because s / f already maps to device pixels, while the shades are in design
            // units.
            const auto f = (float) base.getWidth() / bandWidth;
            g.setImageResamplingQuality (motion::isScale (f, s) ? juce::Graphics::lowResamplingQuality : juce::Graphics::mediumResamplingQuality);
            g.drawImageTransformed (base, juce::AffineTransform::scale (s / f));
            g.addTransform (juce::AffineTransform::scale (s));
            drawShades (g, { 0.0f, bandTop });
        }
        else
        {
            // Without a background the gradient stands in for it, so the cache never divides by a zero width.
            g.addTransform (juce::AffineTransform::scale (s));
            drawFallback (g, { 0.0f, bandTop });
        }
    }

    shadedScale = s;
    shadedCount = shades.size();
    return shaded;
}

void SceneArt::drawShades (juce::Graphics& g, juce::Point<float> origin) const
{
    for (const auto& shade : shades)
    {
        const auto c = juce::Point<float> (shade.x, shade.y) - origin;
        const auto d = shade.diameter;

        juce::ColourGradient gradient (juce::Colours::black.withAlpha (shade.alpha), c, juce::Colours::black.withAlpha (0.0f), { c.x + d, c.y }, true);
        // Holds the shadow darker for longer than a straight fade: with alpha 0.5, it is still 0.3
        // at 60% of the reach, not 0.2.
        gradient.addColour (0.6, juce::Colours::black.withAlpha (0.6f * shade.alpha));
        g.setGradientFill (gradient);
        g.fillEllipse (c.x - d, c.y - d, 2.0f * d, 2.0f * d);
    }
}

juce::Image SceneArt::lightFor (const juce::String& name, juce::Rectangle<int> area, float s)
{
    auto& light = lights[name];

    if (! light.loaded)
    {
        light.image1x = image (name + "@1x.jpg");
        light.image2x = image (name + "@2x.jpg");
        light.loaded = true;
    }

    if (light.image1x.isValid() && motion::isScale (s, 1.0f))
        return light.image1x;
    if (light.image2x.isValid() && motion::isScale (s, 2.0f))
        return light.image2x;
    // The area is not part of the key, so a name must come with the same area size on each call.
    if (light.scaled.isValid() && motion::sameScale (s, light.scaledFor))
        return light.scaled;

    const auto& source = s > 1.0f && light.image2x.isValid() ? light.image2x
                         : light.image1x.isValid()           ? light.image1x
                                                             : light.image2x;
    // The entry stays marked as loaded, so a missing light is not looked up again on each call.
    if (! source.isValid())
        return {};

    light.scaled = rescale (source, (float) area.getWidth(), (float) area.getHeight(), s);
    light.scaledFor = s;
    return light.scaled;
}

void SceneArt::draw (juce::Graphics& g, juce::Point<float> origin)
{
    juce::Graphics::ScopedSaveState state (g);

    if (background1x.isValid() || background2x.isValid())
    {
        const auto s = motion::pixelScale (g);
        const auto& img = shadedFor (s);
        // Low quality: at one image pixel per device pixel the framework blits instead of resampling.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);
        // Shrinks device pixels back to design units, then places the band: for an origin of (288,
        // 156) its corner lands at (-288, -116).
        g.drawImageTransformed (img, juce::AffineTransform::scale (1.0f / s).translated (-origin.x, bandTop - origin.y));
        return;
    }

    drawFallback (g, origin);
}

void SceneArt::drawFallback (juce::Graphics& g, juce::Point<float> origin) const
{
    const auto o = juce::Point<float> (0.0f, bandTop) - origin;
    // The centre is halfway across and 38% down the band. The radius runs to the bottom left
    // corner, about 573 units, so the gradient reaches its last colour just at the two lower
    // corners.
    juce::ColourGradient gradient (tint.withMultipliedBrightness (0.3f).withMultipliedSaturation (0.8f), { o.x + 480.0f, o.y + 191.52f }, juce::Colour (0xff050807), { o.x, o.y + bandHeight }, true);
    gradient.addColour (0.55, tint.withMultipliedBrightness (0.11f));
    g.setGradientFill (gradient);
    g.fillRect (o.x, o.y, bandWidth, bandHeight);
    drawShades (g, origin);
}
