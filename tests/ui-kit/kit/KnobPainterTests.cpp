/*
 * Checks the dial's measurements and how it is drawn. The geometry tests compare computed radii
 * and widths with tables, the cache tests watch when the painter keeps or rebuilds its stored base
 * image, and the drawing tests paint a dial on a plain ground and probe single pixels. The base
 * depends on scale, diameter and finish, while the arc, pointer and rings follow value and state,
 * so one painter can draw many states from one base. Probe points are worked out from the same
 * geometry in unscaled units, which lets them serve at both scales.
 */
#include "ui-kit/KitTestSupport.h"

#include <Inks.h>
#include <KnobGeometry.h>
#include <KnobPainter.h>
#include <Palette.h>

#include <gtest/gtest.h>

#include <limits>

using tindrakit::Finish;
using tindrakit::KnobGeometry;
using tindrakit::KnobPainter;
using tindrakit::KnobSize;
using tindrakit::State;

namespace
{
const juce::Colour accent = tindra::palette().accent;
// Opaque, so an untouched pixel reads back as exactly this colour and a faded one as a mix with
// it.
const juce::Colour ground { 0xff303840 };
const juce::Colour pearlPointer { 0xff23252b };

/** A large pearl dial of the product's size centred at (100, 100) on a 200 x 200 ground. */
juce::Image paintDial (KnobPainter& painter, float scale, float proportion, State state, float diameter = 150.0f)
{
    // Finish and size come from the painter. It is passed by reference so that its cache lasts
    // from one call to the next, which the cache tests depend on.
    return kittest::paint (200, 200, scale, ground, [&] (juce::Graphics& g)
        { painter.draw (g, { 100.0f, 100.0f }, diameter, proportion, state); });
}

// Angles run clockwise from twelve o'clock: 0 gives (100, 100 - radius) and a quarter turn gives
// (100 + radius, 100). The centre has to stay the one paintDial uses.
juce::Point<float> polar (float angle, float radius)
{
    return { 100.0f + radius * std::sin (angle), 100.0f - radius * std::cos (angle) };
}

State disabled()
{
    State s;
    s.disabled = true;
    return s;
}

// Sets hover as well, because the mouse is over the dial while it is pressed.
State down()
{
    State s;
    s.hover = s.down = true;
    return s;
}
} // namespace

TEST (KnobGeometry, PearlTableForTheThreeSizes)
{
    struct Case
    {
        KnobSize size;
        float diameter, arcRadius, arcWidth, glowWidth, faceRadius, pointerFrom, pointerTo, pointerWidth, shadowSpread, baseSize;
    };

    // Not everything shrinks with the diameter. In proportion to the large dial, an arc width of
    // 3.75 would become 1.4 at 56 and 0.55 at 22, but both rows hold 2. The pointer width likewise
    // stops at 1.5, and the small dial has no glow at all.
    const Case cases[] = {
        { KnobSize::large, 150.0f, 70.3125f, 3.75f, 7.5f, 60.9375f, 43.875f, 55.453f, 2.8125f, 15.0f, 188.0f },
        { KnobSize::medium, 56.0f, 25.95f, 2.0f, 4.0f, 21.646f, 15.585f, 19.698f, 1.5f, 5.6f, 76.0f },
        { KnobSize::small, 22.0f, 9.5f, 2.0f, 0.0f, 6.5f, 4.68f, 5.915f, 1.5f, 3.0f, 36.0f },
    };

    for (auto& c : cases)
    {
        const auto g = KnobGeometry::make (Finish::pearl, c.diameter, c.size);
        SCOPED_TRACE (c.diameter);
        EXPECT_FLOAT_EQ (g.diameter, c.diameter);
        EXPECT_NEAR (g.arcRadius, c.arcRadius, 1e-3);
        EXPECT_NEAR (g.arcWidth, c.arcWidth, 1e-3);
        EXPECT_NEAR (g.trackWidth, c.arcWidth, 1e-3);
        EXPECT_NEAR (g.glowWidth, c.glowWidth, 1e-3);
        EXPECT_NEAR (g.faceRadius, c.faceRadius, 1e-3);
        // The pointer's ends are stored as fractions of the face radius, and the table holds the
        // products: 0.72 * 60.9375 = 43.875.
        EXPECT_NEAR (g.pointerFrom * g.faceRadius, c.pointerFrom, 1e-3);
        EXPECT_NEAR (g.pointerTo * g.faceRadius, c.pointerTo, 1e-3);
        EXPECT_NEAR (g.pointerWidth, c.pointerWidth, 1e-3);
        EXPECT_NEAR (g.shadowSpread, c.shadowSpread, 1e-3);
        EXPECT_EQ (g.dotRadius, 0.0f);
        EXPECT_EQ (g.windowRadius, 0.0f);

        KnobPainter painter (Finish::pearl, c.size, accent);
        // Fills the cache without painting, which is enough to set baseSize. The expected sizes
        // equal the diameter plus twice the shadow spread plus 8, rounded up: 56 + 11.2 + 8 = 75.2
        // gives 76.
        painter.ensureCache (g, 1.0f);
        EXPECT_FLOAT_EQ (painter.baseSize, c.baseSize);
    }
}

TEST (KnobGeometry, OtherFinishesAtLargeSize)
{
    struct Case
    {
        Finish finish;
        float arcRadius, arcWidth, trackWidth, faceRadius, dotRadius, shadowSpread, windowRadius;
    };

    // d = 150: s = 0.9375.
    const Case cases[] = {
        { Finish::graphite, 69.84375f, 2.8125f, 6.5625f, 58.125f, 0.0f, 9.375f, 0.0f },
        { Finish::pill, 67.03125f, 6.5625f, 6.5625f, 56.25f, 3.9375f, 15.0f, 0.0f },
        { Finish::outline, 69.375f, 2.4375f, 1.3125f, 63.75f, 5.15625f, 0.0f, 0.0f },
        { Finish::glass, 70.6875f, 3.0f, 3.0f, 62.625f, 0.0f, 11.25f, 0.0f },
        // The window's face comes first and its arc lies inside it.
        { Finish::window, 67.78125f, 3.1875f, 3.1875f, 73.125f, 0.0f, 13.125f, 51.1875f },
    };

    for (auto& c : cases)
    {
        const auto g = KnobGeometry::make (c.finish, 150.0f, KnobSize::large);
        SCOPED_TRACE ((int) c.finish);
        EXPECT_NEAR (g.arcRadius, c.arcRadius, 1e-3);
        EXPECT_NEAR (g.arcWidth, c.arcWidth, 1e-3);
        EXPECT_NEAR (g.trackWidth, c.trackWidth, 1e-3);
        EXPECT_NEAR (g.faceRadius, c.faceRadius, 1e-3);
        EXPECT_NEAR (g.dotRadius, c.dotRadius, 1e-3);
        EXPECT_NEAR (g.shadowSpread, c.shadowSpread, 1e-3);
        EXPECT_NEAR (g.windowRadius, c.windowRadius, 1e-3);
    }

    // No glow on a small dial, whatever the finish; an unknown finish sets only the diameter.
    for (int f = 0; f <= 5; ++f)
        EXPECT_EQ (KnobGeometry::make ((Finish) f, 22.0f, KnobSize::small).glowWidth, 0.0f) << f;

    // The cast makes a value that none of the finishes has. Its radii have to read as zero, not as
    // leftover numbers.
    const auto unknown = KnobGeometry::make ((Finish) 9, 150.0f, KnobSize::large);
    EXPECT_EQ (unknown.diameter, 150.0f);
    EXPECT_EQ (unknown.arcRadius, 0.0f);
    EXPECT_EQ (unknown.faceRadius, 0.0f);
}

TEST (KnobPainterCache, LargePearlAtScaleTwoIs376Square)
{
    KnobPainter painter (Finish::pearl, KnobSize::large, accent);
    // The base is built by the first draw, not by the constructor.
    EXPECT_FALSE (painter.base.isValid());

    paintDial (painter, 2.0f, 0.5f, {});
    // baseSize is in unscaled units and the image in pixels: 188 * 2 = 376.
    EXPECT_EQ (painter.base.getWidth(), 376);
    EXPECT_EQ (painter.base.getHeight(), 376);
    EXPECT_FLOAT_EQ (painter.baseSize, 188.0f);
    EXPECT_FLOAT_EQ (painter.cachedScale, 2.0f);
    EXPECT_FALSE (painter.sheen.isValid()) << "only graphite keeps a separate sheen";
}

TEST (KnobPainterCache, ReusedAtTheSameKeyAndRebuiltOnEachChange)
{
    KnobPainter painter (Finish::pearl, KnobSize::large, accent);
    paintDial (painter, 2.0f, 0.2f, {});
    // The address of the pixel data tells a kept image from a rebuilt one, which comparing size or
    // content could not do.
    const auto* first = painter.base.getPixelData();

    // Another value, another state, the same scale: the same pixels.
    paintDial (painter, 2.0f, 0.9f, down());
    // A scale 0.0005 away from the cached one counts as the same, so a tiny difference does not
    // cost a rebuild.
    paintDial (painter, 2.0005f, 0.9f, disabled());
    EXPECT_EQ (painter.base.getPixelData(), first);

    struct Change
    {
        const char* name;
        float scale, diameter;
        Finish finish;
        int side;
    };

    // Each row changes one part of the key and keeps the rest from the row before, so their order
    // matters. At scale 1 the side equals baseSize: pearl at 120 has a spread of 12, giving 120 +
    // 24 + 8 = 152, and glass has 9, giving 146.
    const Change changes[] = {
        { "scale", 1.0f, 150.0f, Finish::pearl, 188 },
        { "diameter", 1.0f, 120.0f, Finish::pearl, 152 },
        { "finish", 1.0f, 120.0f, Finish::glass, 146 },
    };

    for (auto& c : changes)
    {
        const auto* before = painter.base.getPixelData();
        // Setting the field does nothing by itself; the next draw finds that it differs from
        // cachedFinish and rebuilds.
        painter.finish = c.finish;
        paintDial (painter, c.scale, 0.5f, {}, c.diameter);
        EXPECT_NE (painter.base.getPixelData(), before) << c.name;
        EXPECT_EQ (painter.base.getWidth(), c.side) << c.name;
        EXPECT_EQ (painter.cachedFinish, c.finish) << c.name;
    }
}

TEST (KnobPainterCache, GraphiteKeepsItsSheenApart)
{
    KnobPainter painter (Finish::graphite, KnobSize::large, accent);
    paintDial (painter, 2.0f, 0.5f, {});
    ASSERT_TRUE (painter.sheen.isValid());
    // 2 * 58.125 + 4 rounded up, at scale 2.
    EXPECT_FLOAT_EQ (painter.sheenSize, 121.0f);
    EXPECT_EQ (painter.sheen.getWidth(), 242);

    // Changing the finish on the same painter shows that the rebuild also drops the sheen left by
    // graphite.
    painter.finish = Finish::pill;
    paintDial (painter, 2.0f, 0.5f, {});
    EXPECT_FALSE (painter.sheen.isValid());
}

TEST (KnobPainterDrawing, ArcAndPointerOfThePearlDial)
{
    const auto geometry = KnobGeometry::make (Finish::pearl, 150.0f, KnobSize::large);
    // A point at y = 30.09, inside the arc's band from 27.81 to 31.56. The pixel around it is
    // fully covered at either scale, so its colour is not blended with an edge.
    const auto trackTop = juce::Point<float> (100.2f, 100.0f - geometry.arcRadius + 0.4f);
    // Halfway along the pointer, 0.815 * 60.9375 = 49.66 from the centre, clear of both its ends.
    const auto pointerMid = (geometry.pointerFrom + geometry.pointerTo) / 2.0f * geometry.faceRadius;

    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        KnobPainter painter (Finish::pearl, KnobSize::large, accent);

        // At the start of the range there is no arc: the top of the track shows the bare track.
        const auto atStart = paintDial (painter, scale, 0.0f, {});
        const auto track = kittest::at (atStart, scale, trackTop.x, trackTop.y);
        EXPECT_FALSE (kittest::near (track, accent, 40)) << track.toDisplayString (true);
        const auto startPointer = polar (painter.startAngle, pointerMid);
        EXPECT_TRUE (kittest::near (kittest::at (atStart, scale, startPointer.x, startPointer.y), pearlPointer, 6));

        // Within 0.002 rad of the start is still no arc.
        const auto nearlyStart = paintDial (painter, scale, 0.0004f, {});
        EXPECT_EQ (kittest::at (nearlyStart, scale, trackTop.x, trackTop.y), track);

        // Three quarters: the arc passes over the top in the accent, and the pointer has moved on.
        const auto threeQuarters = paintDial (painter, scale, 0.75f, {});
        EXPECT_TRUE (kittest::near (kittest::at (threeQuarters, scale, trackTop.x, trackTop.y), accent, 3));
        EXPECT_FALSE (kittest::near (kittest::at (threeQuarters, scale, startPointer.x, startPointer.y), pearlPointer, 30));
        const auto movedPointer = polar (painter.startAngle + 0.75f * (painter.endAngle - painter.startAngle), pointerMid);
        EXPECT_TRUE (kittest::near (kittest::at (threeQuarters, scale, movedPointer.x, movedPointer.y), pearlPointer, 6));

        // The whole range: 270 degrees of arc, reaching the four-thirty position, and beyond it nothing more.
        const auto nearEnd = polar (painter.endAngle - 0.03f, geometry.arcRadius);
        const auto pastEnd = polar (painter.endAngle + 0.06f, geometry.arcRadius);
        // A proportion of 1.5 has to stop at the end of the range just as 1 does.
        for (auto p : { 1.0f, 1.5f })
        {
            const auto full = paintDial (painter, scale, p, {});
            EXPECT_TRUE (kittest::near (kittest::at (full, scale, nearEnd.x, nearEnd.y), accent, 3)) << p;
            EXPECT_FALSE (kittest::near (kittest::at (full, scale, pastEnd.x, pastEnd.y), accent, 40)) << p;
        }
    }
}

TEST (KnobPainterDrawing, ANaNProportionDrawsAsTheStart)
{
    KnobPainter painter (Finish::pearl, KnobSize::large, accent);
    const auto atStart = paintDial (painter, 1.0f, 0.0f, {});
    // NaN compares false with both ends of the range, so a clamp made of comparisons alone can let
    // it through to the angles.
    const auto withNaN = paintDial (painter, 1.0f, std::numeric_limits<float>::quiet_NaN(), {});

    // Every third pixel in both directions is enough to notice a moved pointer or arc. ASSERT
    // stops at the first difference instead of reporting one for each pixel.
    for (int y = 0; y < atStart.getHeight(); y += 3)
        for (int x = 0; x < atStart.getWidth(); x += 3)
            ASSERT_EQ (withNaN.getPixelAt (x, y), atStart.getPixelAt (x, y)) << x << ", " << y;
}

TEST (KnobPainterDrawing, DisabledAndDownInks)
{
    const auto& ink = tindrakit::inks();
    const auto geometry = KnobGeometry::make (Finish::pearl, 150.0f, KnobSize::large);
    const auto trackTop = juce::Point<float> (100.2f, 100.0f - geometry.arcRadius + 0.4f);
    const auto pointerMid = (geometry.pointerFrom + geometry.pointerTo) / 2.0f * geometry.faceRadius;
    // A point of the face away from the pointer, the arc and the rims.
    const auto face = juce::Point<float> (112.3f, 121.7f);

    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        KnobPainter painter (Finish::pearl, KnobSize::large, accent);
        const auto pointer = polar (painter.startAngle + 0.75f * (painter.endAngle - painter.startAngle), pointerMid);

        const auto rest = paintDial (painter, scale, 0.75f, {});
        const auto off = paintDial (painter, scale, 0.75f, disabled());
        const auto pressed = paintDial (painter, scale, 0.75f, down());

        // The arc and pointer are not faded with the base: they show the muted ink at full
        // strength. Pressing brightens the arc and leaves the pointer as it was.
        EXPECT_TRUE (kittest::near (kittest::at (off, scale, trackTop.x, trackTop.y), ink.muted, 3));
        EXPECT_TRUE (kittest::near (kittest::at (off, scale, pointer.x, pointer.y), ink.muted, 6));
        EXPECT_TRUE (kittest::near (kittest::at (pressed, scale, trackTop.x, trackTop.y), accent.brighter (0.18f), 3));
        EXPECT_TRUE (kittest::near (kittest::at (pressed, scale, pointer.x, pointer.y), pearlPointer, 6));

        // The cached base at 45 % opacity over the ground.
        const auto lit = kittest::at (rest, scale, face.x, face.y);
        // The resting pixel stands for the base, so the faded one lies 45 % of the way from the
        // ground to it: a channel of 200 over the ground's 48 gives about 116.
        EXPECT_TRUE (kittest::near (kittest::at (off, scale, face.x, face.y), ground.interpolatedWith (lit, 0.45f), 3))
            << kittest::at (off, scale, face.x, face.y).toDisplayString (true) << " from " << lit.toDisplayString (true);
    }
}

TEST (KnobPainterDrawing, RimRings)
{
    const auto geometry = KnobGeometry::make (Finish::pearl, 150.0f, KnobSize::large);
    // 1.875 + 70.3125 + 2.5 = 74.6875, which is 2.5 units outside the arc's outer edge. The probe
    // therefore sits at y = 25.41 and meets neither arc nor track.
    const auto ringR = geometry.arcWidth / 2.0f + geometry.arcRadius + 2.5f;
    const juce::Point<float> ringTop (100.2f, 100.0f - ringR + 0.1f);

    struct Case
    {
        const char* name;
        State state;
        juce::Colour expected;
        // False where the ring only partly covers the probed pixel at scale 1, which makes its
        // colour a mix; the loop skips such a case there.
        bool solidAtScaleOne;
    };

    State focus, learning, both;
    focus.focus = true;
    learning.learning = true;
    both.focus = both.learning = true;

    const Case cases[] = {
        // One unit thick, the focus ring covers whole pixels only at scale 2.
        { "focus", focus, ground.overlaidWith (accent.withAlpha (0.7f)), false },
        { "learning", learning, juce::Colour (0xffffb020), true },
        { "both: amber over the accent", both, juce::Colour (0xffffb020), true },
    };

    for (float scale : { 1.0f, 2.0f })
    {
        KnobPainter painter (Finish::pearl, KnobSize::large, accent);
        // Without a ring the probe has to show the ground, or the checks below could pass on
        // something else drawn there.
        const auto plain = kittest::at (paintDial (painter, scale, 0.5f, {}), scale, ringTop.x, ringTop.y);
        EXPECT_TRUE (kittest::near (plain, ground, 8)) << plain.toDisplayString (true);

        for (auto& c : cases)
        {
            if (scale == 1.0f && ! c.solidAtScaleOne)
                continue;

            const auto seen = kittest::at (paintDial (painter, scale, 0.5f, c.state), scale, ringTop.x, ringTop.y);
            EXPECT_TRUE (kittest::near (seen, c.expected, 4)) << c.name << " at " << scale << ": " << seen.toDisplayString (true);
        }
    }
}

TEST (KnobPainterDrawing, InsideInk)
{
    // The layout tests keep this same colour in a constant of their own, so a change to pearl's
    // ink has to reach both places.
    EXPECT_EQ (KnobPainter (Finish::pearl, KnobSize::large, accent).insideInk(), juce::Colour (0xff1d1f24));
    for (auto f : { Finish::graphite, Finish::pill, Finish::outline, Finish::glass, Finish::window })
        EXPECT_EQ (KnobPainter (f, KnobSize::large, accent).insideInk(), tindrakit::inks().light);
}

TEST (KnobPainterDrawing, EveryFinishAndSizeDrawsInsideItsBaseImage)
{
    for (int f = 0; f <= 5; ++f)
    {
        for (auto [size, d] : { std::pair { KnobSize::large, 150.0f }, { KnobSize::medium, 56.0f }, { KnobSize::small, 22.0f } })
        {
            KnobPainter painter ((Finish) f, size, accent);
            State all;
            // These states bring in the rings outside the arc, and the full proportion gives the
            // longest arc, so the drawing reaches as far out as it can.
            all.hover = all.focus = all.learning = true;
            const auto image = paintDial (painter, 2.0f, 1.0f, all, d);

            // Nothing reaches past the cached image's square around the centre.
            const auto half = painter.baseSize / 2.0f;
            for (auto corner : { juce::Point<float> (100.0f - half - 1.0f, 100.0f), juce::Point<float> (100.0f + half + 0.5f, 100.0f), juce::Point<float> (100.0f, 100.0f + half + 0.5f) })
                EXPECT_EQ (kittest::at (image, 2.0f, corner.x, corner.y), ground) << f << " " << d;

            // Shows that something was drawn at all, since an empty picture would pass the checks
            // above. At 150 the point is 30 units above the centre, well inside each finish's
            // face.
            EXPECT_NE (kittest::at (image, 2.0f, 100.0f, 100.0f - d * 0.2f), ground) << f << " " << d;
        }
    }
}
