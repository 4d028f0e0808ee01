/*
 * Pins down the logo view: its outlines, its layout, the images it caches per scale and the frames
 * it shows. Building makes a background, a glow and a lettering image for one scale; painting
 * blends them into a frame for the current glow step and keeps that frame for reuse. The fixture
 * sets the step directly and paints, so tests can compare a frame with the images it comes from.
 * Logo units become component units by x - 40 and y + 8, which the sample points rely on.
 */
#include "ArtTestSupport.h"

#include <LogoView.h>
#include <Palette.h>
#include <SceneGeometry.h>

#include <gtest/gtest.h>

namespace
{
class LogoViewTest : public testing::Test
{
protected:
    LogoViewTest()
    {
        art.shades = arttest::windowShades();
        logo.setBounds (SceneGeometry::logoLeaf);
    }

    juce::Image paintAt (motion::LogoView& view, int step, float scale)
    {
        view.glowStep = step;
        return kittest::paint (view, scale);
    }

    // Declared before the view that is handed it, so it is constructed first and destroyed last.
    SceneArt art;
    motion::LogoView logo { art, kittest::dmSans(), "keelmark" };
};

// Shape statistics of a path. Points counts where segments start or end, not the control points of
// a cubic, and closing a subpath adds none.
struct Outline
{
    int subpaths = 0, closed = 0, points = 0;
    bool onlyLinesAndCubics = true;
};

Outline outlineOf (const juce::Path& path)
{
    Outline o;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                ++o.subpaths;
                ++o.points;
                break;
            case juce::Path::Iterator::lineTo:
                ++o.points;
                break;
            case juce::Path::Iterator::cubicTo:
                ++o.points;
                break;
            case juce::Path::Iterator::closePath:
                ++o.closed;
                break;
            case juce::Path::Iterator::quadraticTo:
            default:
                o.onlyLinesAndCubics = false;
                break;
        }
    }
    return o;
}
} // namespace

TEST_F (LogoViewTest, WordmarkAndMarksInLogoUnits)
{
    const auto word = outlineOf (logo.wordmark);
    EXPECT_EQ (word.subpaths, 6);
    EXPECT_EQ (word.closed, 6);
    EXPECT_TRUE (word.onlyLinesAndCubics);

    const auto b = logo.wordmark.getBounds();
    EXPECT_NEAR (b.getX(), 58.52f, 0.01f);
    EXPECT_NEAR (b.getRight(), 301.57f, 0.01f);
    EXPECT_NEAR (b.getY(), 9.38f, 0.01f);
    EXPECT_NEAR (b.getBottom(), 40.62f, 0.01f);

    struct Expected
    {
        float left, right, top, bottom, alpha;
    };

    // Together with the wordmark these span x 56.51 to 303.57 and reach down to y 53; the artwork
    // box in the layout test is derived from that.
    const Expected expected[] = { { 56.51f, 160.63f, 45.0f, 49.7f, 0.66f }, { 56.51f, 160.63f, 48.3f, 53.0f, 0.66f }, { 160.6f, 303.57f, 47.8f, 50.2f, 1.0f } };

    ASSERT_EQ (logo.marks.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const auto m = outlineOf (logo.marks[i].path);
        EXPECT_EQ (m.subpaths, 1) << i;
        EXPECT_EQ (m.closed, 1) << i;
        EXPECT_EQ (m.points, 50) << i;

        const auto mb = logo.marks[i].path.getBounds();
        EXPECT_NEAR (mb.getX(), expected[i].left, 0.005f) << i;
        EXPECT_NEAR (mb.getRight(), expected[i].right, 0.005f) << i;
        EXPECT_NEAR (mb.getY(), expected[i].top, 0.005f) << i;
        EXPECT_NEAR (mb.getBottom(), expected[i].bottom, 0.005f) << i;
        EXPECT_FLOAT_EQ (logo.marks[i].alpha, expected[i].alpha) << i;
    }
}

TEST_F (LogoViewTest, LayoutHoldsTheTitleInCapitalsAndTheArtworkBox)
{
    EXPECT_TRUE (logo.isOpaque());
    bool self = true, children = true;
    logo.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    const auto l = logo.layout();
    ASSERT_EQ (l.texts.size(), 1u);
    const auto& t = l.texts[0];
    EXPECT_EQ (t.text, "KEELMARK");
    EXPECT_EQ (t.area, juce::Rectangle<float> (4.0f, 83.0f, 272.0f, 16.0f));
    EXPECT_EQ (t.justification, juce::Justification (juce::Justification::centred));
    EXPECT_EQ (t.colour, tindra::palette().text.withAlpha (0.74f));
    EXPECT_TRUE (t.flag);
    EXPECT_TRUE (t.font.isBold() || t.font.getTypefacePtr() == kittest::dmSans().bold);
    EXPECT_FLOAT_EQ (t.font.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (t.font.getExtraKerningFactor(), 0.18f);

    // Wordmark and marks from x 56.51 to 303.57 and y 9.38 to 53, grown by 1.5, moved by (-40, 8).
    ASSERT_EQ (l.shapes.size(), 1u);
    const auto box = l.shapes[0].area;
    EXPECT_EQ (l.shapes[0].kind, 0);
    // Left is 56.51 - 1.5 - 40 = 15.01 and bottom is 53 + 1.5 + 8 = 62.5.
    EXPECT_NEAR (box.getX(), 15.01f, 0.01f);
    EXPECT_NEAR (box.getY(), 15.88f, 0.01f);
    EXPECT_NEAR (box.getRight(), 265.07f, 0.01f);
    EXPECT_NEAR (box.getBottom(), 62.5f, 0.01f);

    // Elsewhere on the canvas the items keep their canvas places.
    logo.setBounds (300, 40, 300, 120);
    // The title stays at canvas (344, 127), which is 300 + 44 and 40 + 87. Moving the component
    // shifts its own coordinates, not the artwork.
    EXPECT_EQ (logo.layout().texts[0].area, juce::Rectangle<float> (44.0f, 87.0f, 272.0f, 16.0f));
}

TEST_F (LogoViewTest, ImagesPerScale)
{
    struct Case
    {
        float scale;
        int width, height, cellsX, cellsY;
    };

    for (auto c : { Case { 1.0f, 280, 110, 46, 18 }, Case { 2.0f, 560, 220, 93, 36 }, Case { 1.5f, 420, 165, 70, 27 } })
    {
        logo.build (c.scale);
        for (auto* image : { &logo.base, &logo.glow, &logo.letters })
            EXPECT_EQ (image->getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.scale;
        // The background is opaque and needs no alpha; the letters need it so that the glow shows
        // around them.
        EXPECT_EQ (logo.base.getFormat(), juce::Image::RGB);
        EXPECT_EQ (logo.letters.getFormat(), juce::Image::ARGB);
        // One cell for every six pixels, rounded down: 280 / 6 gives 46 and 110 / 6 gives 18.
        EXPECT_EQ (motion::LogoView::glowCells (c.width, c.height), juce::Point<int> (c.cellsX, c.cellsY)) << c.scale;
    }

    // There are at least two cells each way, even for a height of zero; 5 / 6 alone would give
    // none.
    EXPECT_EQ (motion::LogoView::glowCells (17, 5), juce::Point<int> (2, 2));
    EXPECT_EQ (motion::LogoView::glowCells (18, 0), juce::Point<int> (3, 2));
}

TEST (LogoGlow, OpacityFollowsTheClampedStep)
{
    struct Case
    {
        int step;
        float opacity;
    };

    // The opacity climbs 0.015 per step from 0.34, so step 4 gives 0.40; outside 0 to 8 it stays
    // at the end values.
    for (auto c : { Case { 0, 0.34f }, Case { 4, 0.40f }, Case { 8, 0.46f }, Case { 12, 0.46f }, Case { -3, 0.34f } })
        EXPECT_NEAR (motion::LogoView::glowOpacity (c.step), c.opacity, 1e-6f) << c.step;
}

TEST_F (LogoViewTest, FramesAreBaseGlowAndLettersAtTheStepsOpacity)
{
    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        logo.build (s);

        // A pixel with glow but no letter over it.
        juce::Point<int> p { -1, -1 };
        // The p.x test in both loops stops the scan at the first match. If there is none, p stays
        // at -1 and the assertion below ends the test.
        for (int y = 0; y < logo.glow.getHeight() && p.x < 0; ++y)
            for (int x = 0; x < logo.glow.getWidth() && p.x < 0; ++x)
                if (logo.glow.getPixelAt (x, y).getAlpha() > 150 && logo.letters.getPixelAt (x, y).getAlpha() == 0)
                    p = { x, y };
        ASSERT_GE (p.x, 0);

        for (int step : { 0, 4, 8 })
        {
            const auto image = paintAt (logo, step, s);
            // The glow's own alpha is scaled by the step's opacity before it goes over the
            // background. The tolerance of 2 leaves room for rounding in the blend.
            const auto expected = logo.base.getPixelAt (p.x, p.y).overlaidWith (logo.glow.getPixelAt (p.x, p.y).withMultipliedAlpha (motion::LogoView::glowOpacity (step)));
            EXPECT_TRUE (kittest::near (image.getPixelAt (p.x, p.y), expected, 2)) << "step " << step << " at " << k;
        }
    }
}

TEST_F (LogoViewTest, EachFrameStartsFromAnUntouchedBackground)
{
    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        motion::LogoView fresh { art, kittest::dmSans(), "keelmark" };
        fresh.setBounds (SceneGeometry::logoLeaf);
        const auto expected = paintAt (fresh, 0, s);

        logo.build (s);
        // A deep copy is needed, for a juce::Image is a shared handle and a plain copy would show
        // the same pixels as the base, changed or not.
        const auto base = logo.base.createCopy();
        paintAt (logo, 8, s);
        EXPECT_EQ (arttest::differingPixels (logo.base, base), 0) << k;

        // Step 8 has already been painted here. Had it been drawn onto the base itself, its
        // stronger glow would still lie under this frame.
        const auto afterEight = paintAt (logo, 0, s);
        EXPECT_EQ (arttest::differingPixels (afterEight, expected), 0) << k;
        // Image equality compares the identity of the shared pixel data, so this says that the two
        // steps have separate frames.
        EXPECT_FALSE (logo.frames[0] == logo.frames[8]);
    }
}

TEST_F (LogoViewTest, StepsOutOfRangeUseTheNearestFrame)
{
    const auto eight = paintAt (logo, 8, 1.0f);
    const auto beyond = paintAt (logo, 12, 1.0f);
    EXPECT_EQ (arttest::differingPixels (beyond, eight), 0);

    paintAt (logo, -5, 1.0f);
    EXPECT_TRUE (logo.frames[0].isValid());

    int made = 0;
    for (auto& f : logo.frames)
        made += f.isValid() ? 1 : 0;
    // Frames are made on first use: steps 8 and 12 share one and -5 uses frame 0, so three paints
    // leave two.
    EXPECT_EQ (made, 2);
}

TEST_F (LogoViewTest, RebuildsOnlyWhenTheScaleMoves)
{
    paintAt (logo, 3, 1.0f);
    // These copy the handles, not the pixels, so equality below means that the very same images
    // are still in use.
    const auto base = logo.base, frame = logo.frames[3];

    paintAt (logo, 3, 1.0005f);
    EXPECT_TRUE (logo.base == base);
    EXPECT_TRUE (logo.frames[3] == frame);
    // The built scale stays the one the images were made for. If it followed each tiny change,
    // many of them in a row could drift far without a rebuild.
    EXPECT_FLOAT_EQ (logo.builtScale, 1.0f);

    paintAt (logo, 3, 2.0f);
    EXPECT_FALSE (logo.base == base);
    EXPECT_FLOAT_EQ (logo.builtScale, 2.0f);
    EXPECT_EQ (logo.frames[3].getWidth(), 560);
}

TEST_F (LogoViewTest, PaintShowsTheLettersOverTheScene)
{
    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        const auto image = paintAt (logo, 4, s);

        // The face of the E's top bar (logo x 290, y 11.9; component x 250, y 19.9) is near white.
        const auto face = kittest::at (image, s, 250.0f, 19.9f);
        EXPECT_GT (face.getBrightness(), 0.85f) << k;

        // The last mark (logo y 48.35 to 49.65 at x 260) is the accent lightened towards white.
        const auto mark = kittest::at (image, s, 220.0f, 56.6f), above = kittest::at (image, s, 220.0f, 54.0f);
        // The sample called above is logo y 46, over the mark's top edge at 47.8, and serves as
        // the background to compare with.
        EXPECT_GT (mark.getBlue(), 150) << k;
        EXPECT_GT (mark.getRed(), above.getRed() + 60) << k;

        // Corners show the darkened scene.
        const auto corner = kittest::at (image, s, 1.0f, 1.0f);
        EXPECT_LT (corner.getBrightness(), 0.5f) << k;
    }
}

// The O is a whole ring: a cut through it at twelve o'clock, half filled by the offset lettering passes,
// reads as a crack in the artwork rather than a design.
TEST_F (LogoViewTest, TheOIsAnUnbrokenRing)
{
    for (float s : { 1.0f, 1.5f, 2.0f })
    {
        const auto image = paintAt (logo, 0, s);

        // The middle of the ring's top (logo y 11.88) across the O's centre line (logo x 76.52), in
        // component units: the face there is as bright as the ring's bottom.
        for (float x : { 35.9f, 36.5f, 37.1f })
        {
            // The three samples lie 0.6 units apart around the centre line at component x 36.52,
            // so a cut on or just beside it shows as a dark one.
            const auto top = kittest::at (image, s, x, 19.88f);
            EXPECT_GT (top.getBrightness(), 0.8f) << x << " at " << s;
        }

        // The hole stays dark: the ring is closed, not filled in.
        EXPECT_LT (kittest::at (image, s, 36.5f, 33.0f).getBrightness(), 0.5f) << s;
    }
}
