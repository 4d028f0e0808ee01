/*
 * Tests the meter card, which draws two bars, a scope and texts over images that it caches. A
 * state change marks the strips to repaint; a new reference value also drops the cached glass and
 * overlay, and the next paint builds what it needs again. The overlay starts from the part of the
 * glass under the scope well, so the glass has to be built first. The fixture writes captures
 * straight into the scope, sets readings through setState and compares pixels with the glass.
 * Sample points are mostly canvas units, in which the card's corner is (318, 306).
 */
#include "ArtTestSupport.h"

#include <MeterCard.h>
#include <Palette.h>
#include <PixelScale.h>
#include <SceneGeometry.h>

#include <gtest/gtest.h>

namespace
{
using State = motion::MeterCard::State;

const juce::Colour accent = tindra::palette().accent;

// Records the areas a component asks to repaint, in its own coordinates.
struct RepaintLog : juce::CachedComponentImage
{
    // Borrowed from the test, so the list must outlive the component's hold on this object.
    std::vector<juce::Rectangle<int>>& areas;
    explicit RepaintLog (std::vector<juce::Rectangle<int>>& log)
        : areas (log) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back ({ 0, 0, 324, 228 });
        // False stops the repaint here: it is recorded without going on to a parent or a window.
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}
};

class MeterCardTest : public testing::Test
{
protected:
    MeterCardTest() { art.shades = arttest::windowShades(); }

    juce::Image paintAt (float scale) { return kittest::paint (card, scale); }

    // The glass's pixel under a canvas point.
    juce::Colour glassAt (float x, float y) const
    {
        // Canvas becomes card by taking off the corner, then glass pixels by the scale: at 2x, x
        // 400 becomes (400 - 318) * 2 = 164. This needs a glass that a paint or buildGlass has
        // already made.
        return card.glass.getPixelAt ((int) std::floor ((x - 318.0f) * card.glassScale), (int) std::floor ((y - 306.0f) * card.glassScale));
    }

    static juce::Colour at (const juce::Image& image, float s, float x, float y) { return kittest::at (image, s, x - 318.0f, y - 306.0f); }

    // The reference is fixed at 2, the value at which bars and scope are drawn; tests of other
    // values call setState themselves.
    void present (float presence, bool valid, float correlation) { card.setState ({ 2, presence, valid, correlation }); }

    // A capture: the track a sine-like swing, the reference the same at half the size.
    void capture (float trackPeak = 1.0f, float referencePeak = 1.0f)
    {
        auto& sc = card.scope;
        for (int j = 0; j < 256; ++j)
        {
            const auto v = std::sin ((float) j * 0.1f) * 0.8f;
            sc.trackMin[j] = -std::abs (v);
            sc.trackMax[j] = std::abs (v);
            sc.referenceMin[j] = -0.5f * std::abs (v);
            sc.referenceMax[j] = 0.5f * std::abs (v);
        }
        sc.trackPeak = trackPeak;
        sc.referencePeak = referencePeak;
        sc.valid = true;
        // The scope was written without the card noticing, so the old overlay is dropped by hand;
        // otherwise a paint at the same scale would go on showing the former traces.
        card.overlay = {};
    }

    SceneArt art;
    int staticCalls = 0, liveCalls = 0;
    // The static provider comes first, the live one second. Both return empty layouts, so no text
    // gets in the way of the pixel comparisons.
    motion::MeterCard card { art, [this]
        { ++staticCalls; return tindra::Layout(); },
        [this]
        { ++liveCalls; return tindra::Layout(); } };
};
} // namespace

TEST_F (MeterCardTest, PlacedAtItsCanvasRectangle)
{
    EXPECT_EQ (card.getName(), "meter card");
    EXPECT_EQ (card.getBounds(), SceneGeometry::meterCard);
    EXPECT_TRUE (card.isOpaque());
    bool self = true, children = true;
    card.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_EQ (card.state.reference, 0);
    EXPECT_FALSE (card.scope.valid);
    EXPECT_FLOAT_EQ (card.scope.trackMax[255], 0.0f);
}

TEST_F (MeterCardTest, EmptyTextProvidersAreReplacedAtConstruction)
{
    // An empty std::function throws when it is called, so the card must swap both for callable
    // ones that return an empty layout before anything paints.
    motion::MeterCard bare (art, {}, nullptr);
    ASSERT_TRUE ((bool) bare.staticLayout);
    ASSERT_TRUE ((bool) bare.liveLayout);
    EXPECT_TRUE (bare.staticLayout().texts.empty());

    bare.setState ({ 2, 0.5f, true, 0.3f });
    bare.scope.valid = true;
    EXPECT_NO_THROW (kittest::paint (bare, 1.0f));
}

TEST (MeterCardRepaints, AreasFollowWhatTheCardCanShow)
{
    const auto presence = motion::MeterCard::presenceStrip, correlation = motion::MeterCard::correlationStrip;
    EXPECT_EQ (presence, juce::Rectangle<int> (318, 312, 324, 34));
    EXPECT_EQ (correlation, juce::Rectangle<int> (318, 416, 324, 58));
    EXPECT_EQ (motion::MeterCard::scopeBand, juce::Rectangle<int> (318, 348, 324, 68));

    struct Case
    {
        State from, to;
        std::vector<juce::Rectangle<int>> areas;
    };

    // The full presence bar is 292 units long. Going from 0.5 to 0.5005 moves its end by 0.15
    // units and asks for nothing; 0.502 moves it by 0.58 and does. A changed reference takes the
    // whole card in place of the strips.
    const Case cases[] = {
        { { 2, 0.5f, true, 0.2f }, { 2, 0.5005f, true, 0.2f }, {} },
        { { 2, 0.5f, true, 0.2f }, { 2, 0.502f, true, 0.2f }, { presence } },
        { { 2, 0.5f, true, 0.2f }, { 2, 0.5f, false, 0.2f }, { correlation } },
        { { 2, 0.5f, true, 0.1f }, { 2, 0.5f, true, 0.1009f }, {} },
        { { 2, 0.5f, true, 0.1f }, { 2, 0.5f, true, 0.102f }, { correlation } }, // the bar moves half a unit
        { { 2, 0.5f, true, 0.1f }, { 2, 0.5f, true, 0.106f }, { correlation } }, // and the readout changes
        { { 2, 0.5f, true, 0.1f }, { 2, 0.9f, true, -0.4f }, { presence, correlation } },
        { { 2, 0.5f, true, 0.1f }, { 1, 0.5f, true, 0.1f }, { SceneGeometry::meterCard } },
        { { 0, 0.0f, false, 0.0f }, { 2, 0.0f, false, 0.0f }, { SceneGeometry::meterCard } },
    };

    for (auto& c : cases)
    {
        const auto areas = motion::MeterCard::changedAreas (c.from, c.to);
        ASSERT_EQ ((size_t) areas.getNumRectangles(), c.areas.size()) << c.to.presence << " " << c.to.correlation;
        for (auto& a : c.areas)
            EXPECT_TRUE (areas.containsRectangle (a)) << a.toString();
    }
}

TEST_F (MeterCardTest, SetStateRepaintsOnlyTheStripThatChanged)
{
    std::vector<juce::Rectangle<int>> log;
    // JUCE drops repaints of a hidden component, so without this the log would stay empty.
    card.setVisible (true);
    // The component takes ownership of the recorder and asks for a repaint at once, which the
    // clear below removes from the record.
    card.setCachedComponentImage (new RepaintLog (log));
    log.clear();

    present (0.5f, true, 0.2f);
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log[0], card.getLocalBounds()) << "a new reference repaints the whole card";
    EXPECT_EQ (card.state.reference, 2);

    log.clear();
    present (0.5005f, true, 0.2f);
    EXPECT_TRUE (log.empty());
    EXPECT_FLOAT_EQ (card.state.presence, 0.5005f) << "the reading is stored even when nothing shows it";

    present (0.6f, true, 0.2f);
    ASSERT_EQ (log.size(), 1u);
    // The canvas strip in card coordinates: y is 312 - 306 = 6 here, and 416 - 306 = 110 for the
    // correlation below.
    EXPECT_EQ (log[0], juce::Rectangle<int> (0, 6, 324, 34));

    log.clear();
    present (0.6f, true, -0.3f);
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log[0], juce::Rectangle<int> (0, 110, 324, 58));

    // Deletes the recorder while the list it refers to still exists; the card belongs to the
    // fixture and outlives this local list.
    card.setCachedComponentImage (nullptr);
}

TEST_F (MeterCardTest, ANewReferenceStateDropsTheCachedImages)
{
    capture();
    present (0.5f, true, 0.5f);
    paintAt (1.0f);
    ASSERT_TRUE (card.glass.isValid());
    ASSERT_TRUE (card.overlay.isValid());

    present (0.7f, true, 0.1f);
    EXPECT_TRUE (card.glass.isValid()) << "readings alone keep them";

    card.setState ({ 1, 0.7f, false, 0.1f });
    EXPECT_FALSE (card.glass.isValid());
    EXPECT_FALSE (card.overlay.isValid());
}

TEST_F (MeterCardTest, PresenceBarLengthFollowsTheClampedPresence)
{
    struct Case
    {
        float presence, litUpTo;
    };

    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        // The bar starts at 334 and is 292 units long when full: 0.5 ends at 334 + 146 = 480,
        // while 1.3 counts as 1 and -0.2 as 0.
        for (auto c : { Case { 0.0f, 334.0f }, Case { 0.5f, 480.0f }, Case { 1.3f, 626.0f }, Case { -0.2f, 334.0f } })
        {
            present (c.presence, false, 0.0f);
            const auto image = paintAt (s);

            for (float x = 337.0f; x < 624.0f; x += 6.0f)
            {
                // Points within a unit of the bar's end are left unjudged, as a pixel there may be
                // partly covered. For an end at 480 that skips x 481.
                const auto lit = x + 1.0f < c.litUpTo;
                const auto unlit = x > c.litUpTo + 1.0f;
                const auto pixel = at (image, s, x, 339.5f);
                if (lit)
                {
                    EXPECT_EQ (pixel, accent) << c.presence << " x " << x << " at " << k;
                }
                else if (unlit)
                {
                    EXPECT_EQ (pixel, glassAt (x, 339.5f)) << c.presence << " x " << x << " at " << k;
                }
            }
        }
    }
}

TEST_F (MeterCardTest, CorrelationBarSwingsFromTheCentre)
{
    struct Case
    {
        float correlation, from, to, alpha;
    };

    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        // The centre is 480 and full scale is 146 units to either side: -0.5 begins at 480 - 73 =
        // 407, 0.25 ends at 516.5 and 1.7 is held at 626. The negative bar is drawn fainter.
        for (auto c : { Case { -0.5f, 407.0f, 480.0f, 0.45f }, Case { 1.7f, 480.0f, 626.0f, 0.95f }, Case { 0.25f, 480.0f, 516.5f, 0.95f } })
        {
            present (0.0f, true, c.correlation);
            const auto image = paintAt (s);

            for (float x = 336.0f; x < 624.0f; x += 5.0f)
            {
                if (x > 478.0f && x < 482.0f)
                    continue; // the centre tick
                const auto pixel = at (image, s, x, 452.0f);
                if (x > c.from + 1.0f && x + 1.0f < c.to)
                {
                    // The bar is translucent, so the expected colour is the accent laid over the
                    // glass, with 2 per channel allowed for rounding.
                    EXPECT_TRUE (kittest::near (pixel, glassAt (x, 452.0f).overlaidWith (accent.withAlpha (c.alpha)), 2)) << c.correlation << " x " << x << " at " << k;
                }
                else if (x + 1.0f < c.from || x > c.to + 1.0f)
                {
                    EXPECT_EQ (pixel, glassAt (x, 452.0f)) << c.correlation << " x " << x << " at " << k;
                }
            }
        }

        // Under half a unit there is no bar, only the tick.
        present (0.0f, true, 0.0f);
        const auto zero = paintAt (s);
        // A value of 0.002 makes 0.002 * 146 = 0.29 units, so the picture must equal the one for
        // zero.
        present (0.0f, true, 0.002f);
        EXPECT_EQ (arttest::differingPixels (paintAt (s), zero), 0) << k;

        // Without a valid correlation the tick is the glass's own.
        present (0.0f, false, 0.8f);
        const auto off = paintAt (s);
        EXPECT_EQ (at (off, s, 600.0f, 452.0f), glassAt (600.0f, 452.0f)) << k;
    }
}

TEST_F (MeterCardTest, OnlyAPresentReferenceShowsBarsScopeAndLegend)
{
    capture();
    present (0.5f, true, 0.5f);

    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        card.setState ({ 2, 0.5f, true, 0.5f });
        const auto shown = paintAt (s);
        EXPECT_EQ (at (shown, s, 346.0f, 358.0f), accent) << "track swatch at " << k;
        EXPECT_EQ (at (shown, s, 400.0f, 339.5f), accent) << k;

        card.setState ({ 1, 0.5f, true, 0.5f });
        const auto silent = paintAt (s);
        EXPECT_NE (at (silent, s, 346.0f, 358.0f), accent) << k;
        EXPECT_NE (at (silent, s, 400.0f, 339.5f), accent) << k;
        // A correlation of 0.5 would reach x 553 if it were drawn, so bare glass at 540 shows that
        // the bar is gone.
        EXPECT_EQ (at (silent, s, 540.0f, 452.0f), glassAt (540.0f, 452.0f)) << k;

        // No scope, no zero line: the well is uniform across its middle row.
        EXPECT_TRUE (kittest::near (at (silent, s, 380.0f, 388.0f), at (silent, s, 380.0f, 375.0f), 3)) << k;
        // Canvas y 388 is the zero line: the well begins at 350 and traceY puts zero at 38.
        EXPECT_NE (at (shown, s, 380.0f, 388.0f), at (silent, s, 380.0f, 388.0f)) << k;
    }
}

TEST (MeterCardScope, TraceHeightsAreClamped)
{
    struct Case
    {
        float value, y;
    };

    // One unit of value is 23 units of height, counted up from 38: 0.5 gives 38 - 11.5 = 26.5.
    // Values outside -1 to 1 stay on the end rows 15 and 61.
    for (auto c : { Case { 0.0f, 38.0f }, Case { 1.0f, 15.0f }, Case { 3.0f, 15.0f }, Case { 0.5f, 26.5f }, Case { -1.0f, 61.0f }, Case { -1.001f, 61.0f }, Case { -40.0f, 61.0f }, Case { -0.5f, 49.5f } })
        EXPECT_FLOAT_EQ (motion::MeterCard::traceY (c.value), c.y) << c.value;
}

TEST_F (MeterCardTest, SilentCaptureDrawsFlatAndLoudOneStaysInTheWell)
{
    present (0.0f, false, 0.0f);

    for (int k : { 1, 2 })
    {
        const auto s = (float) k;
        card.buildGlass (s);
        // The well starts at 334 - 318 = 16 and 350 - 306 = 44 within the glass. A clipped image
        // shares the glass's pixels, so it is copied to keep a fixed reference.
        const auto well = card.glass.getClippedImage ({ 16 * k, 44 * k, 292 * k, 64 * k }).createCopy();

        // Overlay rows (well units) at column 100, away from the trigger line.
        const auto changed = [&] (float y)
        {
            const auto px = 100 * k, py = (int) std::floor (y * s);
            return card.overlay.getPixelAt (px, py) != well.getPixelAt (px, py);
        };

        // Peaks of zero: both traces lie flat on the zero line, however large the values.
        capture (0.0f, 0.0f);
        // A peak of zero leaves nothing to scale by, so the capture has to count as silent; even a
        // maximum of a billion may not lift the trace.
        for (int j = 0; j < 256; ++j)
            card.scope.referenceMax[j] = 1.0e9f;
        card.buildOverlay (s);
        EXPECT_TRUE (changed (38.5f)) << k;
        EXPECT_FALSE (changed (37.5f)) << k;
        EXPECT_FALSE (changed (39.5f)) << k;
        EXPECT_FALSE (changed (20.0f)) << k;

        // Beyond the peak: clamped at +1 (y 15) above, sent to the bottom row (y 61) below.
        capture (1.0f, 1.0f);
        for (int j = 0; j < 256; ++j)
        {
            card.scope.trackMax[j] = 3.0f;
            card.scope.trackMin[j] = -3.0f;
            card.scope.referenceMax[j] = 0.5f;
            card.scope.referenceMin[j] = -0.5f;
        }
        card.buildOverlay (s);
        EXPECT_FALSE (changed (14.5f)) << k;
        EXPECT_TRUE (changed (15.5f)) << k;
        EXPECT_TRUE (changed (60.5f)) << k;
        EXPECT_FALSE (changed (61.5f)) << k;
        // The first column covers whole pixels: reference under the track, each at its own opacity.
        const auto py = (int) (40.0f * s);
        // At y 40 both traces cover the pixel: the reference spans 26.5 to 49.5 and the track 15
        // to 61. The order matters, as swapping two translucent layers gives another colour.
        EXPECT_TRUE (kittest::near (card.overlay.getPixelAt (6 * k, py), well.getPixelAt (6 * k, py).overlaidWith (juce::Colours::white.withAlpha (0.58f)).overlaidWith (accent.withAlpha (0.82f)), 2)) << k;
    }
}

TEST_F (MeterCardTest, BuildingTheOverlayLeavesTheGlassAlone)
{
    capture();
    present (0.5f, true, 0.5f);

    for (int k : { 1, 2 })
    {
        card.buildGlass ((float) k);
        // Taken before the overlay is built and as a deep copy, so a stray write into the glass
        // would show as a difference.
        const auto before = card.glass.createCopy();
        card.buildOverlay ((float) k);

        ASSERT_TRUE (card.overlay.isValid());
        EXPECT_EQ (card.overlay.getBounds(), juce::Rectangle<int> (292 * k, 64 * k));
        EXPECT_EQ (arttest::differingPixels (card.glass, before), 0) << k;
        EXPECT_GT (arttest::differingPixels (card.overlay, before, { 16 * k, 44 * k }), 100) << k;
    }
}

TEST_F (MeterCardTest, CachedImagesAreRebuiltOnlyWhenTheScaleMoves)
{
    capture();
    present (0.5f, true, 0.5f);

    paintAt (1.0f);
    const auto glass = card.glass, overlay = card.overlay;
    EXPECT_EQ (staticCalls, 2) << "once for the glass, once for the overlay";
    EXPECT_EQ (liveCalls, 1);

    paintAt (1.0005f);
    paintAt (1.0f);
    EXPECT_TRUE (card.glass == glass);
    EXPECT_TRUE (card.overlay == overlay);
    EXPECT_EQ (staticCalls, 2);
    EXPECT_EQ (liveCalls, 3) << "live texts are laid out at every paint";

    paintAt (2.0f);
    EXPECT_FALSE (card.glass == glass);
    EXPECT_EQ (card.glass.getBounds(), juce::Rectangle<int> (648, 456));
    EXPECT_EQ (card.overlay.getBounds(), juce::Rectangle<int> (584, 128));
    EXPECT_EQ (staticCalls, 4);
}

// The window scales the canvas as a whole, so at 0.75, 1.25 and 1.75 the card's corner (318, 306) and
// the well's (334, 350) fall inside a device pixel. The glass and the scope's overlay must still land
// pixel for pixel, or the live bars sit half a pixel off the tracks drawn in the glass.
TEST_F (MeterCardTest, GlassAndOverlayLandPixelForPixelAtEveryWindowScale)
{
    struct Canvas : juce::Component
    {
        Canvas() { setBounds (0, 0, 960, 600); }
        // Red shows through wherever the card leaves a gap or a translucent edge, and such a pixel
        // fails the comparison.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    };

    capture();
    // These readings draw no bars, so the whole card must equal the cached images.
    present (0.0f, false, 0.0f);

    for (auto s : { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f })
    {
        Canvas canvas;
        canvas.addAndMakeVisible (card);
        const auto image = canvas.createComponentSnapshot (canvas.getLocalBounds(), true, s);
        canvas.removeAllChildren();

        const auto frame = motion::devicePixels (card.getBounds(), s);
        const auto well = motion::devicePixels ({ 334, 350, 292, 64 }, s);
        EXPECT_EQ (card.glass.getBounds(), frame.withZeroOrigin()) << s;
        EXPECT_EQ (card.overlay.getBounds(), well.withZeroOrigin()) << s;

        // Everything the card touches is the glass, and the well is the overlay.
        auto glassOutsideWell = card.glass.createCopy();
        {
            juce::Graphics g (glassOutsideWell);
            // Both positions are in device pixels, so their difference is the well's place inside
            // the glass.
            g.drawImageAt (card.overlay, well.getX() - frame.getX(), well.getY() - frame.getY());
        }
        EXPECT_EQ (arttest::differingPixels (glassOutsideWell, image, frame.getPosition()), 0) << s;
        EXPECT_EQ (arttest::differingPixels (card.overlay, image, well.getPosition()), 0) << s;
    }
}

TEST_F (MeterCardTest, DrawsTheProvidersTexts)
{
    const auto run = [] (const char* text, juce::Rectangle<float> area)
    { return tindra::TextItem { text, kittest::dmSans().get (true, 22.0f, 0.0f), area, juce::Justification::centred, juce::Colours::white, false }; };

    // A live run inside the correlation strip and a static one inside the scope well.
    motion::MeterCard texts (
        art, [&]
        { tindra::Layout l; l.texts.push_back (run ("III", { 500.0f, 380.0f, 100.0f, 30.0f })); return l; },
        [&]
        { tindra::Layout l; l.texts.push_back (run ("III", { 474.0f, 418.0f, 152.0f, 26.0f })); l.texts.push_back (run ("III", { 474.0f, 418.0f, 0.0f, 26.0f })); return l; });
    // The same card without texts, so whatever differs between the two paintings is ink from the
    // providers.
    motion::MeterCard plain (art, {}, {});

    texts.setState ({ 2, 0.0f, false, 0.0f });
    plain.setState ({ 2, 0.0f, false, 0.0f });
    texts.scope.valid = plain.scope.valid = true;

    const auto a = kittest::paint (texts, 2.0f), b = kittest::paint (plain, 2.0f);
    // Turns canvas units into pixels at 2x: x 474 becomes (474 - 318) * 2 = 312. The tolerance of
    // 8 per channel passes over faint differences.
    const auto inked = [&] (juce::Rectangle<int> canvasArea)
    { return arttest::differingPixels (a.getClippedImage ((canvasArea - juce::Point<int> (318, 306)) * 2), b.getClippedImage ((canvasArea - juce::Point<int> (318, 306)) * 2), {}, 8); };

    EXPECT_GT (inked ({ 474, 418, 152, 26 }), 50);
    EXPECT_GT (inked ({ 500, 380, 100, 30 }), 50) << "static texts over the traces";
    EXPECT_EQ (inked ({ 334, 312, 140, 30 }), 0);
}
