/*
 * Checks which background image the scene uses at a scale, how shades darken it, where it lands on
 * the canvas and how light maps are sized. imageFor picks or rescales the background, shadedFor
 * lays the shades over it, and drawing places that result as a band at canvas y 40 to 544, while
 * lightFor keeps its maps by name. Images compared with == must share the same pixel data, so
 * equality shows a cache hit. Rescaled and shaded images are kept for one scale at a time, so the
 * order of calls inside a test matters.
 */
#include "ArtTestSupport.h"

#include <SceneArt.h>
#include <SceneGeometry.h>

#include <gtest/gtest.h>

namespace
{
// The scene drawn into a canvas-sized image at a scale, over a known ground.
juce::Image drawScene (SceneArt& art, float scale, juce::Point<float> origin = {}, int width = 960, int height = 600)
{
    // The magenta ground marks the pixels that draw leaves alone; origin is the canvas point that
    // falls on the image's top left corner.
    return kittest::paint (width, height, scale, juce::Colours::magenta, [&] (juce::Graphics& g)
        { art.draw (g, origin); });
}

juce::Colour darkened (juce::Colour c, float alpha)
{
    // Black at alpha a leaves each channel at 1 - a of its value: 200 under alpha 0.25 becomes
    // about 150.
    return c.overlaidWith (juce::Colours::black.withAlpha (alpha));
}
} // namespace

TEST (SceneGeometry, SharedRectangles)
{
    EXPECT_EQ (SceneGeometry::motionBlock, juce::Rectangle<int> (288, 156, 388, 148));
    EXPECT_EQ (SceneGeometry::lineLeaf, juce::Rectangle<int> (454, 156, 56, 148));
    EXPECT_EQ (SceneGeometry::logoLeaf, juce::Rectangle<int> (340, 44, 280, 110));
    EXPECT_EQ (SceneGeometry::meterCard, juce::Rectangle<int> (318, 306, 324, 228));
    EXPECT_TRUE (SceneGeometry::motionBlock.contains (SceneGeometry::lineLeaf));
}

TEST (SceneArt, NativeBackgroundsAreUsedAsTheyAre)
{
    SceneArt art;
    ASSERT_TRUE (art.background1x.isValid());
    ASSERT_TRUE (art.background2x.isValid());
    EXPECT_EQ (art.background1x.getBounds(), juce::Rectangle<int> (960, 504));
    EXPECT_EQ (art.background2x.getBounds(), juce::Rectangle<int> (1920, 1008));

    // The same pixels, not a copy, and no rescale is made for them.
    EXPECT_TRUE (art.imageFor (1.0f) == art.background1x);
    EXPECT_TRUE (art.imageFor (2.0f) == art.background2x);
    EXPECT_TRUE (art.imageFor (1.0005f) == art.background1x);
    EXPECT_FALSE (art.rescaled.isValid());
}

TEST (SceneArt, OtherScalesRescaleOncePerScale)
{
    SceneArt art;

    struct Case
    {
        float scale;
        int width, height;
    };

    // The expected sizes are 960 x 504 times the scale, so 1.25 gives 1200 x 630.
    for (auto c : { Case { 1.5f, 1440, 756 }, Case { 1.25f, 1200, 630 }, Case { 0.75f, 720, 378 }, Case { 0.25f, 240, 126 } })
    {
        auto& image = art.imageFor (c.scale);
        EXPECT_EQ (image.getWidth(), c.width) << c.scale;
        EXPECT_EQ (image.getHeight(), c.height) << c.scale;
        EXPECT_TRUE (image == art.rescaled);
    }

    // Held by value, the image keeps its pixel data alive after the cache moves on, so the last
    // comparison cannot match through a reused address. 1.5008 is 0.0008 away from the cached
    // scale, 1.502 is 0.002 away.
    const auto at15 = art.imageFor (1.5f);
    EXPECT_TRUE (art.imageFor (1.5008f) == at15) << "within 0.001 the cache serves";
    EXPECT_FALSE (art.imageFor (1.502f) == at15);
}

TEST (SceneArt, ShadedBackgroundIsCachedByScaleAndShadeCount)
{
    SceneArt art;
    art.shades = arttest::windowShades();

    const auto first = art.shadedFor (1.0f);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (960, 504));
    EXPECT_EQ (first.getFormat(), juce::Image::RGB);
    EXPECT_TRUE (art.shadedFor (1.0009f) == first);
    EXPECT_EQ (art.shadedCount, 4u);

    // The scale stays at 1.0, so the rebuild comes from the count alone, which goes from 4 to 3.
    art.shades.pop_back();
    EXPECT_FALSE (art.shadedFor (1.0f) == first) << "a different number of shades rebuilds";
    EXPECT_EQ (art.shadedCount, 3u);

    const auto again = art.shadedFor (1.0f);
    EXPECT_FALSE (art.shadedFor (1.01f) == again);
    EXPECT_EQ (art.shadedFor (2.0f).getBounds(), juce::Rectangle<int> (1920, 1008));
    EXPECT_EQ (art.shadedFor (1.5f).getBounds(), juce::Rectangle<int> (1440, 756));

    // A context that draws smaller than a quarter still keys the cache at a quarter.
    drawScene (art, 0.1f);
    EXPECT_FLOAT_EQ (art.shadedScale, 0.25f);
    EXPECT_EQ (art.shaded.getBounds(), juce::Rectangle<int> (240, 126));
}

TEST (SceneArt, ShadesDarkenTheBackgroundAtTheirCentres)
{
    SceneArt art;
    art.shades = arttest::windowShades();

    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        const auto& shaded = art.shadedFor (s);
        const auto& background = art.imageFor (s);

        for (auto& shade : art.shades)
        {
            // Shades are placed in canvas units while the image starts at canvas y 40, so the
            // offset comes off before scaling: canvas y 266 is row 226 at 1x and row 452 at 2x.
            const auto x = (int) (shade.x * s), y = (int) ((shade.y - 40.0f) * s);
            EXPECT_TRUE (kittest::near (shaded.getPixelAt (x, y), darkened (background.getPixelAt (x, y), shade.alpha), 3)) << shade.x << "," << shade.y << " at " << k;
        }

        // Beyond a shade's reach the background shows unchanged.
        for (auto p : { juce::Point<int> (480, 60), juce::Point<int> (20, 500), juce::Point<int> (168 + 152, 266) })
            EXPECT_EQ (shaded.getPixelAt (p.x * k, (p.y - 40) * k), background.getPixelAt (p.x * k, (p.y - 40) * k)) << p.toString() << " at " << k;
    }
}

TEST (SceneArt, DrawPlacesTheBandBehindAnyOrigin)
{
    SceneArt art;
    art.shades = arttest::windowShades();

    for (int k : { 1, 2 })
    {
        const auto s = (float) k;

        // The whole canvas: the band from y 40 to 544, the rest untouched.
        const auto canvas = drawScene (art, s);
        EXPECT_EQ (arttest::differingPixels (art.shadedFor (s), canvas.getClippedImage ({ 0, 40 * k, 960 * k, 504 * k })), 0) << k;
        EXPECT_EQ (canvas.getPixelAt (5 * k, 20 * k), juce::Colours::magenta);
        EXPECT_EQ (canvas.getPixelAt (5 * k, 560 * k), juce::Colours::magenta);

        // A component at canvas (288, 156) sees the band from its own corner.
        const auto tile = drawScene (art, s, { 288.0f, 156.0f }, 166, 148);
        // The third argument is where the tile lies in the shaded image: 156 - 40 = 116, so (288,
        // 116) at 1x and (576, 232) at 2x.
        EXPECT_EQ (arttest::differingPixels (tile, art.shadedFor (s), { 288 * k, 116 * k }), 0) << k;
    }
}

TEST (SceneArt, WithoutBackgroundsTheGradientAndShadesStandIn)
{
    SceneArt art;
    art.background1x = {};
    art.background2x = {};

    const auto centre = art.tint.withMultipliedBrightness (0.3f).withMultipliedSaturation (0.8f);
    const juce::Colour edge (0xff050807);

    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        const auto plain = drawScene (art, s);

        // The gradient's centre lies 0.38 of the way down the band: 0.38 * 504 = 191.52, plus 40
        // on the canvas. The direct check after the loop uses 191.52 because that image starts at
        // the band's top.
        EXPECT_TRUE (kittest::near (kittest::at (plain, s, 480.0f, 231.52f), centre, 2)) << k;
        EXPECT_TRUE (kittest::near (kittest::at (plain, s, 0.2f, 543.8f), edge, 3)) << k;
        EXPECT_EQ (kittest::at (plain, s, 480.0f, 30.0f), juce::Colours::magenta);
        EXPECT_EQ (kittest::at (plain, s, 480.0f, 550.0f), juce::Colours::magenta);

        art.shades = arttest::windowShades();
        const auto shaded = drawScene (art, s);
        for (auto& shade : art.shades)
            EXPECT_TRUE (kittest::near (kittest::at (shaded, s, shade.x, shade.y), darkened (kittest::at (plain, s, shade.x, shade.y), shade.alpha), 3)) << shade.x << " at " << k;
        // Without this the second pass would take an already shaded picture as its plain
        // reference, and the check after the loop would not see the bare gradient.
        art.shades.clear();
    }

    // Asked for directly, the shaded cache holds the gradient instead of failing on a missing image.
    EXPECT_TRUE (kittest::near (kittest::at (art.shadedFor (1.0f), 1.0f, 480.0f, 191.52f), centre, 2));
}

TEST (SceneArt, LightMapsAtNativeAndRescaledSizes)
{
    SceneArt art;

    const auto rings1 = art.lightFor ("rings", SceneGeometry::motionBlock, 1.0f);
    EXPECT_EQ (rings1.getBounds(), juce::Rectangle<int> (388, 148));
    EXPECT_TRUE (rings1 == art.lights["rings"].image1x);
    EXPECT_EQ (art.lightFor ("rings", SceneGeometry::motionBlock, 2.0f).getBounds(), juce::Rectangle<int> (776, 296));
    EXPECT_EQ (art.lightFor ("line", SceneGeometry::lineLeaf, 2.0f).getBounds(), juce::Rectangle<int> (112, 296));

    const auto at15 = art.lightFor ("rings", SceneGeometry::motionBlock, 1.5f);
    EXPECT_EQ (at15.getBounds(), juce::Rectangle<int> (582, 222));
    EXPECT_TRUE (art.lightFor ("rings", SceneGeometry::motionBlock, 1.5005f) == at15);
    // The entry keeps the scale its image was built for, not the 1.5005 asked for last.
    EXPECT_FLOAT_EQ (art.lights["rings"].scaledFor, 1.5f);

    // Sized from the area alone; its position is not used.
    EXPECT_EQ (art.lightFor ("line", SceneGeometry::lineLeaf.withPosition (0, 0), 0.5f).getBounds(), juce::Rectangle<int> (28, 74));

    // A missing map gives no light, and is looked up only once.
    EXPECT_FALSE (art.lightFor ("glow", SceneGeometry::motionBlock, 1.0f).isValid());
    EXPECT_FALSE (art.lightFor ("glow", SceneGeometry::motionBlock, 1.5f).isValid());
    // The flag is set though no image was found, which tells a failed lookup from an entry not yet
    // looked up.
    EXPECT_TRUE (art.lights["glow"].loaded);
    EXPECT_EQ (art.lights.size(), 3u);
}
