#include "ArtTestSupport.h"

#include <SceneGeometry.h>
#include <SceneLeaf.h>

#include <gtest/gtest.h>

namespace
{
/** The window's scales: the five sizes of its menu and 1.75 between them. */
const float windowScales[] = { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

class SceneLeafTest : public testing::Test
{
protected:
    SceneLeafTest() { art.shades = arttest::windowShades(); }

    /** The window's canvas: the scene drawn from the canvas origin, the three tiles on it. */
    struct Canvas : juce::Component
    {
        explicit Canvas (SceneArt& a)
            : art (a)
        {
            setBounds (0, 0, 960, 600);
            setOpaque (true);
        }

        void paint (juce::Graphics& g) override { art.draw (g, {}); }

        SceneArt& art;
    };

    /** The canvas with the tiles on it painted at a window scale. */
    juce::Image paintCanvas (float scale)
    {
        Canvas canvas { art };
        for (auto* tile : { &ringsLeft, &line, &ringsRight })
            canvas.addAndMakeVisible (*tile);

        const auto image = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, scale);
        canvas.removeAllChildren();
        return image;
    }

    SceneArt art;
    motion::SceneLeaf ringsLeft { art, "rings-l", { 288, 156, 166, 148 }, false };
    motion::SceneLeaf line { art, "line", SceneGeometry::lineLeaf, true };
    motion::SceneLeaf ringsRight { art, "rings-r", { 510, 156, 166, 148 }, false };
};

// Known light maps: the rings map lit only in design columns 250 to 260 (inside the right tile),
// the line map lit everywhere.
class LitSceneLeafTest : public SceneLeafTest
{
protected:
    LitSceneLeafTest()
    {
        art.lights["rings"] = arttest::stripedLight (388, 148, 250, 260);
        art.lights["line"] = arttest::stripedLight (56, 148, 0, 56);
    }

    static int screened (int background, float weight)
    {
        return juce::roundToInt ((float) background + juce::jmin (weight, 1.0f) * (float) (255 - background));
    }
};
} // namespace

TEST_F (SceneLeafTest, TilesAreOpaqueClickThroughAndCoverTheMotionBlock)
{
    juce::RectangleList<int> covered;
    for (auto* tile : { &ringsLeft, &line, &ringsRight })
    {
        EXPECT_TRUE (tile->isOpaque());
        bool self = true, children = true;
        tile->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
        EXPECT_FALSE (covered.intersectsRectangle (tile->getBounds())) << tile->getName();
        covered.add (tile->getBounds());
    }

    EXPECT_EQ (covered.getBounds(), SceneGeometry::motionBlock);
    EXPECT_EQ (ringsLeft.getName(), "rings-l");
    EXPECT_TRUE (line.line);
    EXPECT_FALSE (ringsRight.line);
}

// The window scales the canvas as a whole, so at 0.75, 1.25 and 1.75 the tiles at canvas x 454 and 510
// start inside a device pixel; a dark tile must still continue the background around it without a step.
TEST_F (SceneLeafTest, DarkTilesOnTheCanvasContinueTheBackgroundAtEveryWindowScale)
{
    for (auto s : windowScales)
    {
        const auto image = paintCanvas (s);
        const auto& behind = art.shadedFor (s);
        const auto block = motion::SceneLeaf::devicePixels (SceneGeometry::motionBlock, s);
        const auto band = juce::roundToInt (40.0f * s);

        int differing = 0;
        for (int y = block.getY(); y < block.getBottom(); ++y)
            for (int x = block.getX(); x < block.getRight(); ++x)
                if (image.getPixelAt (x, y) != behind.getPixelAt (x, y - band))
                    ++differing;

        EXPECT_EQ (differing, 0) << "at scale " << s;
    }
}

// A tile's frame holds exactly the device pixels the framework lets it paint, half-covered ones included.
TEST_F (SceneLeafTest, FramesCoverTheDevicePixelsTheTileTouches)
{
    struct Case
    {
        motion::SceneLeaf* tile;
        float scale;
        juce::Rectangle<int> pixels;
    };

    const Case cases[] = {
        { &ringsLeft, 1.0f, { 288, 156, 166, 148 } },
        { &line, 2.0f, { 908, 312, 112, 296 } },
        { &line, 1.25f, { 567, 195, 71, 185 } },
        { &ringsRight, 1.25f, { 637, 195, 208, 185 } },
        { &line, 0.75f, { 340, 117, 43, 111 } },
        { &ringsLeft, 1.75f, { 504, 273, 291, 259 } },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (motion::SceneLeaf::devicePixels (c.tile->getBounds(), c.scale), c.pixels) << c.tile->getName() << " at " << c.scale;
        EXPECT_EQ (c.tile->frameFor (c.scale, 0, 0).getBounds(), c.pixels.withZeroOrigin()) << c.tile->getName() << " at " << c.scale;
    }
}

TEST_F (SceneLeafTest, DarkTileShowsExactlyTheShadedBackgroundBehindIt)
{
    for (int k : { 1, 2 })
    {
        for (auto* tile : { &ringsLeft, &line, &ringsRight })
        {
            const auto image = kittest::paint (*tile, (float) k);
            ASSERT_EQ (image.getWidth(), tile->getWidth() * k);
            const auto behind = juce::Point<int> (tile->getX(), tile->getY() - 40) * k;
            EXPECT_EQ (arttest::differingPixels (image, art.shadedFor ((float) k), behind), 0) << tile->getName() << " at " << k;
        }
    }
}

TEST_F (SceneLeafTest, LevelsAreClampedToTheirSteps)
{
    struct Case
    {
        motion::SceneLeaf* tile;
        int rings, lineIn;
        size_t slot;
    };

    const Case cases[] = {
        { &ringsLeft, 9, 0, 66 },
        { &ringsLeft, -2, 0, 0 },
        { &ringsLeft, 3, 7, 33 }, // no line light on a rings tile
        { &line, 3, 7, 40 },
        { &line, 6, 15, 76 },
        { &line, -1, -4, 0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (&c.tile->frameFor (1.0f, c.rings, c.lineIn), &c.tile->frames[c.slot]) << c.tile->getName() << " " << c.rings << "/" << c.lineIn;

    // Painting reads the levels the same way.
    ringsLeft.ringsLevel = 12;
    ringsLeft.lineLevel = 12;
    const auto painted = kittest::paint (ringsLeft, 1.0f);
    EXPECT_EQ (arttest::differingPixels (painted, ringsLeft.frames[66]), 0);
}

TEST_F (SceneLeafTest, FramesAreKeptWithinAThousandthOfAScale)
{
    const auto two = ringsLeft.frameFor (1.0f, 2, 0);
    const auto three = ringsLeft.frameFor (1.0f, 3, 0);

    EXPECT_TRUE (ringsLeft.frameFor (1.0005f, 3, 0) == three);
    EXPECT_TRUE (ringsLeft.frames[22] == two);
    EXPECT_FLOAT_EQ (ringsLeft.frameScale, 1.0f);

    const auto rebuilt = ringsLeft.frameFor (1.01f, 3, 0);
    EXPECT_FALSE (rebuilt == three);
    EXPECT_EQ (rebuilt.getBounds(), motion::SceneLeaf::devicePixels (ringsLeft.getBounds(), 1.01f).withZeroOrigin());
    EXPECT_FALSE (ringsLeft.frames[22].isValid()) << "a new scale forgets every frame";
    EXPECT_FLOAT_EQ (ringsLeft.frameScale, 1.01f);

    int composed = 0;
    for (auto& f : ringsLeft.frames)
        composed += f.isValid() ? 1 : 0;
    EXPECT_EQ (composed, 1) << "frames are composed only when asked for";
}

TEST_F (LitSceneLeafTest, BlackLightLeavesTheBackgroundAndWhiteLightTurnsItWhite)
{
    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        const auto dark = ringsRight.compose (s, 0.0f, 0.0f);
        const auto lit = ringsRight.compose (s, 1.0f, 0.0f);
        const auto half = ringsRight.compose (s, 0.5f, 0.0f);

        // Map column 255 is tile column 33; column 20 lies in the black part of the map.
        const auto white = juce::Point<int> (33, 70) * k, black = juce::Point<int> (20, 70) * k;
        EXPECT_EQ (lit.getPixelAt (white.x, white.y), juce::Colours::white) << k;
        EXPECT_EQ (lit.getPixelAt (black.x, black.y), dark.getPixelAt (black.x, black.y)) << k;

        const auto b = dark.getPixelAt (white.x, white.y);
        const auto h = half.getPixelAt (white.x, white.y);
        EXPECT_EQ (h.getRed(), screened (b.getRed(), 0.5f)) << k;
        EXPECT_EQ (h.getGreen(), screened (b.getGreen(), 0.5f)) << k;
        EXPECT_EQ (h.getBlue(), screened (b.getBlue(), 0.5f)) << k;

        // Only the tile's own part of the map: the left tile sees none of the lit columns.
        EXPECT_EQ (arttest::differingPixels (ringsLeft.compose (s, 1.0f, 0.0f), ringsLeft.compose (s, 0.0f, 0.0f)), 0) << k;
    }
}

TEST_F (LitSceneLeafTest, LightFadesInOverTwoUnitsFromTheEdge)
{
    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        const auto dark = line.compose (s, 0.0f, 0.0f);
        const auto lit = line.compose (s, 0.0f, 1.0f);
        const auto w = lit.getWidth(), h = lit.getHeight();
        const auto mid = h / 2;

        struct Case
        {
            int x, y;
            float feather;
        };

        // Outermost pixels get nothing; one unit in, half; two units in and beyond, everything.
        const Case cases[] = { { 0, mid, 0.0f }, { w - 1, mid, 0.0f }, { w / 2, 0, 0.0f }, { w / 2, h - 1, 0.0f }, { k, mid, 0.5f }, { w - 1 - k, mid, 0.5f }, { 2 * k, mid, 1.0f }, { w / 2, mid, 1.0f } };

        for (auto& c : cases)
        {
            const auto b = dark.getPixelAt (c.x, c.y), l = lit.getPixelAt (c.x, c.y);
            EXPECT_EQ (l.getRed(), screened (b.getRed(), c.feather)) << c.x << "," << c.y << " at " << k;
            EXPECT_EQ (l.getBlue(), screened (b.getBlue(), c.feather)) << c.x << "," << c.y << " at " << k;
        }
    }
}

// The rings light spans all three tiles: where two tiles meet it must go on, not fade out and cut a
// dark seam through every lit crest.
TEST_F (LitSceneLeafTest, TilesSharingTheRingsLightMeetWithoutASeam)
{
    art.lights["rings"] = arttest::stripedLight (388, 148, 0, 388);

    for (auto* tile : { &ringsLeft, &line, &ringsRight })
        tile->ringsLevel = 6;

    for (auto s : windowScales)
    {
        const auto image = paintCanvas (s);
        const auto& behind = art.shadedFor (s);
        const auto block = motion::SceneLeaf::devicePixels (SceneGeometry::motionBlock, s);
        const auto y = block.getCentreY();
        const auto band = juce::roundToInt (40.0f * s);

        // Everything but the two-unit fade at the block's own edges is fully lit.
        const auto fade = (int) std::ceil (2.0f * s);
        int dark = 0;
        for (int x = block.getX() + fade; x < block.getRight() - fade; ++x)
            if (image.getPixelAt (x, y) != juce::Colours::white)
                ++dark;

        EXPECT_EQ (dark, 0) << "at scale " << s;
        EXPECT_EQ (image.getPixelAt (block.getX(), y), behind.getPixelAt (block.getX(), y - band)) << "the block's outer edge stays unlit at " << s;
    }
}

TEST_F (LitSceneLeafTest, OnlyTheLineTileShowsTheLineLight)
{
    const auto& withLine = line.frameFor (1.0f, 0, 10);
    EXPECT_EQ (withLine.getPixelAt (28, 70), juce::Colours::white);

    // A rings tile ignores the line step even at full rings light.
    const auto& both = ringsRight.frameFor (1.0f, 6, 10);
    EXPECT_EQ (arttest::differingPixels (both, ringsRight.compose (1.0f, 1.0f, 0.0f)), 0);
}

TEST_F (SceneLeafTest, MissingLightMapsGiveThePlainBackground)
{
    art.lights["rings"] = {};
    art.lights["rings"].loaded = true;

    EXPECT_EQ (arttest::differingPixels (ringsLeft.compose (1.0f, 1.0f, 0.0f), ringsLeft.compose (1.0f, 0.0f, 0.0f)), 0);
}
