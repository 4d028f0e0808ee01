/*
 * Checks how the kit's keys choose their inks, lay out captions, paint their bodies, lamps and
 * icons, and answer the mouse. The painter's tests go through drawKey, which renders one key over
 * a known ground, and then probe single pixels given in design units. The component tests build a
 * key, set its bounds and toggle state, and look at its layout, its hit area or a snapshot. Many
 * renderings are repeated at several display scales, so a size or position that ignores the scale
 * shows up as a wrong pixel. The tests share only constants and fonts loaded once, so they need no
 * order among themselves.
 */
#include "ui-kit/KitTestSupport.h"

#include <CaptionLines.h>
#include <FootKey.h>
#include <Inks.h>
#include <KeyDraw.h>
#include <KeyText.h>
#include <KitIcon.h>
#include <KitKey.h>
#include <Palette.h>

#include <gtest/gtest.h>

using tindrakit::Draw;
using tindrakit::Finish;
using tindrakit::Icon;
using tindrakit::State;

namespace
{
// Bound once, before any test runs; KitInks compares this address with that of a later call, so
// inks() has to keep handing out the same object.
const tindrakit::Inks& ink = tindrakit::inks();
const juce::Colour accent = tindra::palette().accent;
// Dark enough (perceived brightness about 0.31) to need white ink on top and to pass accentOnWhite
// unchanged, where the palette's accent takes dark ink and is darkened.
const juce::Colour darkAccent { 0xff2050a0 };
// Opaque, so a translucent shadow or a faded key blends into a colour that can be worked out in
// advance.
const juce::Colour ground { 0xff202830 };
/** The ink of a pearl key that is off (captions, icons): dark on the light face. */
const juce::Colour pearlKeyInk { 0xff24262c };

// The arguments are three bare bools in the order hover, down, disabled; a swapped pair compiles
// and silently tests another state.
State with (bool hover, bool down, bool disabled)
{
    State s;
    s.hover = hover;
    s.down = down;
    s.disabled = disabled;
    return s;
}

/** A key drawn straight with the painter into a w x h area at (0, 0). */
juce::Image drawKey (float w, float h, float scale, Finish finish, const juce::String& text, bool on, State state, juce::Colour keyAccent, Icon icon, bool lamp)
{
    // The image size is cut to whole units while the key keeps its float size, so pass whole
    // widths and heights or the key's last fraction falls outside the image. The painter works in
    // design units, because kittest::paint has already scaled the graphics context.
    return kittest::paint ((int) w, (int) h, scale, ground, [&] (juce::Graphics& g)
        { Draw::button (g, kittest::kitFonts(), finish, { 0.0f, 0.0f, w, h }, text, on, state, keyAccent, icon, lamp); });
}
} // namespace

TEST (KitInks, ValuesAndOneInstance)
{
    EXPECT_EQ (&tindrakit::inks(), &ink);
    // Both arrays list the inks in the same order, and the loop's 8 is their common length: an ink
    // added to one has to be added to the other and counted there.
    const juce::Colour expected[] = { juce::Colour (0xfff4f4f5), juce::Colour (0xffa7a9b0), juce::Colour (0xff6c6e76), juce::Colour (0xff0c0d0f), juce::Colour (0xff1b1c20), juce::Colour (0xff2a2c31), juce::Colour (0x24ffffff), juce::Colour (0xff0b0b0d) };
    const juce::Colour actual[] = { ink.light, ink.dim, ink.muted, ink.deep, ink.shade, ink.shadeHigh, ink.glint, ink.onLight };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (actual[i], expected[i]) << i;
}

TEST (KitFonts, FollowTheEditorsFontRule)
{
    const auto& fonts = kittest::kitFonts();
    EXPECT_EQ (fonts.get (true, 12.0f, 0.14f).getTypefacePtr(), fonts.bold);
    EXPECT_FLOAT_EQ (fonts.get (true, 12.0f, 0.14f).getExtraKerningFactor(), 0.14f);
    EXPECT_EQ (fonts.get (false, 9.0f, 0.0f).getTypefacePtr(), fonts.regular);

    // Default-made, with no typefaces set: get() must still give a usable font of the asked
    // height, and mark it bold, since there is no bold typeface to carry the weight.
    const tindrakit::KitFonts missing;
    const auto fallback = missing.get (true, 11.0f, 0.0f);
    EXPECT_TRUE (fallback.isBold());
    EXPECT_FLOAT_EQ (fallback.getHeight(), 11.0f);
}

TEST (KeyDraw, AccentOnWhite)
{
    // White darkens by 0.25 three times (ff → cc → a3 → 82) and stops once its brightness is 0.55 or below.
    EXPECT_EQ (Draw::accentOnWhite (juce::Colours::white), juce::Colour (0xff828282));
    // Already below the 0.55 limit, so not even one darkening step is applied.
    EXPECT_EQ (Draw::accentOnWhite (darkAccent), darkAccent);
    // The palette's accent (brightness 0.70, then 0.56) needs two steps.
    const auto readable = Draw::accentOnWhite (accent);
    // Pins the exact number of steps: a third one would also satisfy the limit checked next, but
    // would make the accent darker than needed.
    EXPECT_EQ (readable, accent.darker (0.25f).darker (0.25f));
    EXPECT_LE (readable.getPerceivedBrightness(), 0.55f);
}

// One row per rule of keyInk, which depends on the finish, whether the key is on, its state and
// its accent. Where a finish is lit by the accent, rows with the bright and the dark accent show
// the ink switching between dark and white.
TEST (KeyDraw, Inks)
{
    struct Case
    {
        Finish finish;
        bool on;
        State state;
        juce::Colour keyAccent, expected;
    };

    // Here "off" means disabled, not "not toggled on"; a key that is merely unlit has on = false
    // and the default state {}.
    const auto off = with (false, false, true);
    const auto hover = with (true, false, false);

    // The two pearl rows with `off` differ only in `on` and expect the same ink, so disabled wins
    // over lit. Changing the order of those decisions in keyInk breaks the second of them.
    const Case cases[] = {
        { Finish::graphite, false, off, accent, ink.muted },
        { Finish::graphite, true, {}, accent, ink.onLight },
        { Finish::graphite, false, hover, accent, ink.light },
        { Finish::graphite, false, {}, accent, ink.light.withAlpha (0.86f) },
        { Finish::pill, true, {}, accent, ink.onLight },
        { Finish::pill, true, {}, darkAccent, juce::Colours::white },
        { Finish::outline, true, {}, accent, accent.interpolatedWith (juce::Colours::white, 0.25f) },
        { Finish::outline, false, {}, accent, ink.light.withAlpha (0.86f) },
        { Finish::glass, true, {}, accent, juce::Colours::white },
        { Finish::glass, false, {}, accent, ink.light.withAlpha (0.92f) },
        { Finish::pearl, false, off, accent, pearlKeyInk.withAlpha (0.45f) },
        { Finish::pearl, true, off, accent, pearlKeyInk.withAlpha (0.45f) },
        { Finish::pearl, true, {}, accent, juce::Colour (0xff15171b) },
        { Finish::pearl, true, {}, darkAccent, juce::Colours::white },
        { Finish::pearl, false, hover, accent, pearlKeyInk },
        { Finish::pearl, false, {}, accent, pearlKeyInk },
        { Finish::window, true, {}, accent, Draw::accentOnWhite (accent) },
        { Finish::window, false, {}, accent, ink.light.withAlpha (0.92f) },
        { Finish::window, false, off, accent, ink.muted },
    };

    for (auto& c : cases)
        EXPECT_EQ (Draw::keyInk (c.finish, c.on, c.state, c.keyAccent), c.expected) << (int) c.finish << " on " << c.on;
}

TEST (KeyDraw, CaptionLines)
{
    const auto& fonts = kittest::kitFonts();

    // The caption comes back in capitals, and at the full 12 units with kerning 0.14 because it
    // fits the width.
    const auto single = tindrakit::captionLines (fonts, "Sum", { 0.0f, 0.0f, 80.0f, 30.0f }, 12.0f);
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (single[0].text, "SUM");
    EXPECT_FLOAT_EQ (single[0].font.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (single[0].font.getExtraKerningFactor(), 0.14f);

    // Two lines at 92 %, the first ending at the vertical centre.
    const auto two = tindrakit::captionLines (fonts, "Phase\ninvert", { 10.0f, 20.0f, 80.0f, 40.0f }, 12.0f);
    ASSERT_EQ (two.size(), 2u);
    // Line height 0.92 * 12 + 2 = 13.04. The area runs from y = 20 to 60 with its centre at 40, so
    // the first line covers 26.96 to 40 and the second starts at 40.
    const auto lh = 0.92f * 12.0f + 2.0f;
    EXPECT_FLOAT_EQ (two[0].font.getHeight(), 0.92f * 12.0f);
    EXPECT_EQ (two[0].text, "PHASE");
    EXPECT_EQ (two[1].text, "INVERT");
    EXPECT_FLOAT_EQ (two[0].area.getBottom(), 40.0f);
    EXPECT_FLOAT_EQ (two[0].area.getHeight(), lh);
    EXPECT_FLOAT_EQ (two[1].area.getY(), 40.0f);

    // Too wide: shrunk to fit with kerning 0.1, never below 72 %.
    const auto wide = tindrakit::captionLines (fonts, "Polarity", { 0.0f, 0.0f, 60.0f, 30.0f }, 12.0f);
    // Measured at the full size and the normal kerning of 0.14, since the shrink factor is taken
    // from this width even though the shrunk font uses 0.1.
    const auto full = fonts.get (true, 12.0f, 0.14f).getStringWidthFloat ("POLARITY");
    // The 60-unit area leaves 52 for the text. Without this check a narrower typeface would fit
    // unshrunk, and the expectations below would fail for a misleading reason.
    ASSERT_GT (full, 52.0f);
    EXPECT_FLOAT_EQ (wide[0].font.getExtraKerningFactor(), 0.1f);
    // A full width of 65 would give 52 / 65 = 0.8 and a height of 9.6; one of 80 would give 0.65,
    // which the floor lifts to 0.72 and a height of 8.64.
    EXPECT_NEAR (wide[0].font.getHeight(), juce::jmax (52.0f / full, 0.72f) * 12.0f, 1e-4);

    // Only 12 units remain for a text wider than 52, a factor below 0.24, so the floor decides:
    // the height stays 8.64 and the caption may overflow its area.
    const auto narrow = tindrakit::captionLines (fonts, "Polarity", { 0.0f, 0.0f, 20.0f, 30.0f }, 12.0f);
    EXPECT_NEAR (narrow[0].font.getHeight(), 0.72f * 12.0f, 1e-4);
}

// keyText describes a caption for layout checks and Draw::text paints it. This holds the two
// together by comparing the ink box computed from the layout with the box of the pixels really
// painted.
TEST (KeyDraw, KeyTextMatchesWhatTextDraws)
{
    const auto& fonts = kittest::kitFonts();
    const juce::Rectangle<float> area (4.0f, 3.0f, 70.0f, 36.0f);

    for (auto caption : { "Sum", "Polarity", "Phase\nInvert" })
    {
        tindra::Layout layout;
        dovakit::keyText (layout, fonts, caption, area, 12.0f);

        juce::Rectangle<float> expected;
        for (auto& t : layout.texts)
        {
            EXPECT_EQ (t.colour, tindra::palette().text);
            EXPECT_TRUE (t.flag);
            EXPECT_EQ (t.justification, juce::Justification::centred);
            // The first text replaces the empty start and later ones extend it, so a two-line
            // caption yields one box around both lines.
            expected = expected.isEmpty() ? t.ink() : expected.getUnion (t.ink());
        }

        for (float scale : { 1.0f, 2.0f })
        {
            // White on a transparent image makes alpha the coverage of the text alone. The image
            // is larger than the area on every side, so text that strays a little is still
            // measured.
            const auto image = kittest::paint (80, 44, scale, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
                { Draw::text (g, fonts, caption, area, juce::Colours::white, 12.0f); });

            // Starts inside out, so the first pixel found sets all four edges. If nothing is
            // painted, left stays at the image's width and the comparison fails instead of passing
            // on an empty box.
            int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 100)
                    {
                        left = juce::jmin (left, x);
                        // Right and bottom are exclusive edges, hence the + 1. Pixels with alpha
                        // of 100 or less do not count, which keeps faint antialiased fringes from
                        // widening the box.
                        right = juce::jmax (right, x + 1);
                        top = juce::jmin (top, y);
                        bottom = juce::jmax (bottom, y + 1);
                    }

            // Back from pixels to design units, so the tolerance below is one unit at both scales.
            const auto drawn = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom).toFloat() / scale;
            SCOPED_TRACE (juce::String (caption) + " at " + juce::String (scale));
            EXPECT_NEAR (drawn.getX(), expected.getX(), 1.0f);
            EXPECT_NEAR (drawn.getRight(), expected.getRight(), 1.0f);
            EXPECT_NEAR (drawn.getY(), expected.getY(), 1.0f);
            EXPECT_NEAR (drawn.getBottom(), expected.getBottom(), 1.0f);
        }
    }
}

TEST (KeyDraw, IconAndCaptionStackFromFortyAndSitSideBySideBelow)
{
    // A key with an icon and a caption, 160 wide: the icon's centre carries the ink.
    for (float scale : { 1.0f, 2.0f })
    {
        // At a height of exactly 40 the icon sits above the caption, centred across the key at x =
        // 80 and 38 % down, y = 15.2.
        const auto stacked = drawKey (160.0f, 40.0f, scale, Finish::pearl, "A", false, {}, accent, Icon::play, false);
        EXPECT_TRUE (kittest::near (kittest::at (stacked, scale, 80.0f, 0.38f * 40.0f), pearlKeyInk, 8)) << scale;

        const auto inlineKey = drawKey (160.0f, 39.0f, scale, Finish::pearl, "A", false, {}, accent, Icon::play, false);
        // One unit lower, the icon moves to a column at the left: 0.9 * 39 = 35.1 wide, which puts
        // its centre at 17.55 + 4.68 = 22.23. The 160-unit width keeps this far from the stacked
        // position.
        const auto column = 0.9f * 39.0f;
        EXPECT_TRUE (kittest::near (kittest::at (inlineKey, scale, column / 2.0f + 0.12f * 39.0f, 19.5f), pearlKeyInk, 8)) << scale;
        // The wide tolerance makes the negative check strict: the spot where a stacked icon would
        // be must not even resemble the ink.
        EXPECT_FALSE (kittest::near (kittest::at (inlineKey, scale, 80.0f, 0.38f * 39.0f), pearlKeyInk, 60)) << scale;

        // An icon alone sits in the middle of the key.
        const auto iconOnly = drawKey (60.0f, 30.0f, scale, Finish::pearl, "", false, {}, accent, Icon::stop, false);
        EXPECT_TRUE (kittest::near (kittest::at (iconOnly, scale, 30.0f, 15.0f), pearlKeyInk, 8)) << scale;
    }
}

TEST (KeyDraw, PearlBodies)
{
    // The centre of a 140 x 40 key. The body's vertical gradient is half way there, which is why
    // the expected faces are midpoints of two colours; the empty caption leaves the point
    // uncovered.
    const auto face = [] (const juce::Image& image, float scale)
    { return kittest::at (image, scale, 70.0f, 20.0f); };

    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto rest = drawKey (140.0f, 40.0f, scale, Finish::pearl, "", false, {}, accent, Icon::none, false);
        const auto middle = juce::Colour (0xfffbfbfc).interpolatedWith (juce::Colour (0xffdfe2e7), 0.5f);
        EXPECT_TRUE (kittest::near (face (rest, scale), middle, 3)) << face (rest, scale).toDisplayString (true);

        const auto hovered = drawKey (140.0f, 40.0f, scale, Finish::pearl, "", false, with (true, false, false), accent, Icon::none, false);
        EXPECT_TRUE (kittest::near (face (hovered, scale), juce::Colours::white.interpolatedWith (juce::Colour (0xffe9ebef), 0.5f), 3));

        const auto disabled = drawKey (140.0f, 40.0f, scale, Finish::pearl, "", false, with (false, false, true), accent, Icon::none, false);
        // Everything at 45 %: the face over its own faded shadow.
        const auto shadowed = ground.overlaidWith (juce::Colours::black.withAlpha (0.35f * 0.45f));
        // In the red channel: the ground's 32 under black at 0.35 * 0.45 = 0.1575 becomes about
        // 27, and 45 % of the way from there to the face's 237 is about 121.
        EXPECT_TRUE (kittest::near (face (disabled, scale), shadowed.interpolatedWith (middle, 0.45f), 3)) << face (disabled, scale).toDisplayString (true);

        const auto on = drawKey (140.0f, 40.0f, scale, Finish::pearl, "", true, {}, accent, Icon::none, false);
        EXPECT_TRUE (kittest::near (face (on, scale), accent.brighter (0.15f).interpolatedWith (accent.darker (0.12f), 0.5f), 3));
    }

    // Pressed, the body is half a unit lower: at scale 2 its top outline leaves the first half-unit row.
    const auto rest = drawKey (140.0f, 40.0f, 2.0f, Finish::pearl, "", false, {}, accent, Icon::none, false);
    const auto pressed = drawKey (140.0f, 40.0f, 2.0f, Finish::pearl, "", false, with (true, true, false), accent, Icon::none, false);
    EXPECT_TRUE (kittest::near (rest.getPixelAt (140, 0), juce::Colour (0xffaeb2bb), 3)) << rest.getPixelAt (140, 0).toDisplayString (true);
    // Compared exactly, as nothing may be painted there. Half a unit is one whole pixel at scale
    // 2, so the outline moves cleanly from row 0 to row 1.
    EXPECT_EQ (pressed.getPixelAt (140, 0), ground);
    EXPECT_TRUE (kittest::near (pressed.getPixelAt (140, 1), juce::Colour (0xffaeb2bb), 3));
}

TEST (KeyDraw, PearlLamp)
{
    // A 120 x 40 key: lamp column 36, lamp diameter 8.8, centred at x = 10 + 13.
    const juce::Point<float> lamp (23.0f, 20.0f);
    // Seven units from the centre is 2.6 beyond the lamp's radius of 4.4, so this point changes
    // only if a glow is painted around the disc.
    const juce::Point<float> glow (23.0f + 7.0f, 20.0f);

    struct Case
    {
        const char* name;
        bool on;
        State state;
        juce::Colour keyAccent;
        // A transparent colour means there is no fixed expectation: the loop then works it out
        // from the same key drawn without its lamp.
        juce::Colour lampColour;
        bool glows;
    };

    // An unlit key without a lamp gives the body colour under the lamp's centre, over which the
    // unlit lamp's translucent black is laid.
    const auto body = drawKey (120.0f, 40.0f, 1.0f, Finish::pearl, "", false, {}, accent, Icon::none, false);
    const auto offBody = kittest::at (body, 1.0f, lamp.x, lamp.y);

    const Case cases[] = {
        { "on, bright accent: dark lamp", true, {}, accent, juce::Colour (0xff15171b), true },
        { "on, darker accent: white lamp", true, {}, darkAccent, juce::Colours::white, true },
        { "off: dark lamp at 0.22", false, {}, accent, offBody.overlaidWith (juce::Colours::black.withAlpha (0.22f)), false },
        { "disabled and on: dark lamp, no glow", true, with (false, false, true), accent, juce::Colour(), false },
    };

    for (float scale : { 1.0f, 2.0f })
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            // The pair differs only in the lamp argument, so any difference between the two images
            // comes from the lamp or its glow.
            const auto withLamp = drawKey (120.0f, 40.0f, scale, Finish::pearl, "", c.on, c.state, c.keyAccent, Icon::none, true);
            const auto without = drawKey (120.0f, 40.0f, scale, Finish::pearl, "", c.on, c.state, c.keyAccent, Icon::none, false);
            const auto seen = kittest::at (withLamp, scale, lamp.x, lamp.y);
            const auto beneath = kittest::at (without, scale, lamp.x, lamp.y);

            const auto expected = c.lampColour.isTransparent() ? beneath.overlaidWith (juce::Colours::black.withAlpha (0.22f)) : c.lampColour;
            EXPECT_TRUE (kittest::near (seen, expected, 3)) << seen.toDisplayString (true) << " vs " << expected.toDisplayString (true);
            // Checks both directions: a lit lamp has to change the point outside its disc, while
            // an unlit or disabled one must leave it exactly as it was.
            EXPECT_EQ (kittest::at (withLamp, scale, glow.x, glow.y) != kittest::at (without, scale, glow.x, glow.y), c.glows);
        }
    }
}

TEST (KitIcons, EveryIconFillsInsideItsAreaAndNoneIsEmpty)
{
    const juce::Rectangle<float> area (10.0f, 20.0f, 40.0f, 30.0f);

    // Goes one past each end of the drawable icons: 0 and 15 must give an empty path, 1 to 14 a
    // real one. A new icon needs both the loop's end and the range below raised.
    for (int i = 0; i <= 15; ++i)
    {
        const auto path = tindrakit::iconPath ((Icon) i, area);
        const auto drawn = i >= 1 && i <= 14;
        EXPECT_EQ (! path.isEmpty(), drawn) << i;
        if (drawn)
        {
            // Icons keep to the largest centred square of the area: 30 x 30 in a 40 x 30 area,
            // starting at x = 10 + 5 = 15.
            EXPECT_TRUE (juce::Rectangle<float> (15.0f, 20.0f, 30.0f, 30.0f).contains (path.getBounds())) << i;
            EXPECT_GT (path.getBounds().getWidth(), 3.0f) << i;
        }
    }

    // The stroked ones are outlines, so that filling draws the stroke: the cross covers its centre.
    EXPECT_TRUE (tindrakit::iconPath (Icon::cross, area).contains (area.getCentre()));
    // The point (30, 38), just below the centre, would be covered if the shape were filled as a
    // whole instead of as its stroke.
    EXPECT_FALSE (tindrakit::iconPath (Icon::power, area).contains (area.getCentre().translated (0.0f, 3.0f)));
}

TEST (FootKey, Construction)
{
    dovakit::FootKey key (kittest::kitFonts(), Finish::pearl, "Polarity", "POLARITY", accent, true);
    // The third constructor argument becomes both the name and the title; the fourth is only the
    // text on the key.
    EXPECT_EQ (key.getName(), "Polarity");
    EXPECT_EQ (key.getTitle(), "Polarity");
    EXPECT_EQ (key.getButtonText(), "POLARITY");
    EXPECT_EQ (key.icon, Icon::none);
    EXPECT_TRUE (key.lamp);
    EXPECT_EQ (key.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (FootKey, CheckLayoutWithAndWithoutLamp)
{
    struct Case
    {
        bool lamp;
        juce::Rectangle<float> area;
        float height;
    };

    // An 84 x 32 key, 4 units in from its bounds: painted area (4.5, 5, 83, 30); with the lamp, 27 off
    // the left and 10.5 off the right.
    const Case cases[] = {
        { true, { 31.5f, 5.0f, 45.5f, 30.0f }, 12.0f },
        { false, { 4.5f, 5.0f, 83.0f, 30.0f }, 12.0f },
    };

    for (auto& c : cases)
    {
        dovakit::FootKey key (kittest::kitFonts(), Finish::pearl, "Sum", "SUM", accent, c.lamp);
        // boundsFor adds 4 units on each side, so 400, 560, 84 x 32 becomes 396, 556, 92 x 40. The
        // layout below is in the key's own coordinates, where the rectangle therefore starts at
        // (4, 4).
        key.setBounds (dovakit::FootKey::boundsFor ({ 400, 560, 84, 32 }));
        EXPECT_EQ (key.getBounds(), juce::Rectangle<int> (396, 556, 92, 40));
        const auto l = key.checkLayout();

        ASSERT_EQ (l.texts.size(), 1u);
        EXPECT_EQ (l.texts[0].text, "SUM");
        // With the lamp: 4.5 + 27 = 31.5 on the left, and 83 - 27 - 10.5 = 45.5 for the width.
        EXPECT_EQ (l.texts[0].area, c.area);
        EXPECT_FLOAT_EQ (l.texts[0].font.getHeight(), c.height);
        EXPECT_TRUE (l.texts[0].flag);
        ASSERT_EQ (l.shapes.size(), 1u);
        // The shape is the full rectangle the key was given, not the slightly smaller painted area
        // that the caption uses.
        EXPECT_EQ (l.shapes[0].area, juce::Rectangle<float> (4.0f, 4.0f, 84.0f, 32.0f));
        EXPECT_EQ (l.shapes[0].kind, 0);
    }

    // A short key takes the 9-unit floor.
    dovakit::FootKey small (kittest::kitFonts(), Finish::pearl, "Null", "NULL", accent, false);
    small.setBounds (dovakit::FootKey::boundsFor ({ 0, 0, 60, 18 }));
    EXPECT_FLOAT_EQ (small.checkLayout().texts[0].font.getHeight(), 9.0f);
}

// A lit foot key glows 2.5 units around its body; cut at its rectangle the glow would be a hard rim.
// The room around the rectangle is for painting only: the mouse still meets the rectangle alone.
TEST (FootKey, GlowShowsAroundTheRectangleThatAloneTakesTheMouse)
{
    const juce::Rectangle<int> box (60, 16, 80, 28);
    juce::Component parent;
    parent.setBounds (0, 0, 200, 60);
    // An invisible component is never found by getComponentAt, so without this every hit test
    // below would return null.
    parent.setVisible (true);
    dovakit::FootKey key (kittest::kitFonts(), Finish::pearl, "Sum", "SUM", accent, true);
    key.setBounds (dovakit::FootKey::boundsFor (box));
    parent.addAndMakeVisible (key);

    EXPECT_EQ (parent.getComponentAt (box.getX(), box.getCentreY()), &key);
    // Right and bottom edges are exclusive: the last point inside is (139, 43), and y = 44 already
    // belongs to the parent.
    EXPECT_EQ (parent.getComponentAt (box.getRight() - 1, box.getBottom() - 1), &key);
    EXPECT_EQ (parent.getComponentAt (box.getX() - 1, box.getCentreY()), &parent);
    EXPECT_EQ (parent.getComponentAt (box.getCentreX(), box.getBottom()), &parent);
    // The key limits its own hit area, and that must not override JUCE's switch for ignoring
    // clicks.
    key.setInterceptsMouseClicks (false, false);
    EXPECT_EQ (parent.getComponentAt (box.getX(), box.getCentreY()), &parent) << "a key told to ignore clicks still does";
    key.setInterceptsMouseClicks (true, true);

    key.setToggleState (true, juce::dontSendNotification);
    // The fractional scales put the rectangle's edges between pixels, where rounding could cut the
    // glow short.
    for (float scale : { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f })
    {
        const auto image = parent.createComponentSnapshot (parent.getLocalBounds(), true, scale);

        // Left of the rectangle, inside the glow: the accent, half transparent.
        const auto glow = kittest::at (image, scale, (float) box.getX() - 1.0f, (float) box.getCentreY());
        // More than 40 shows that the glow is not clipped at the rectangle; less than 200 shows
        // that it is the glow and not the solid body.
        EXPECT_GT (glow.getAlpha(), 40) << scale;
        EXPECT_LT (glow.getAlpha(), 200) << scale;
        EXPECT_LT (std::abs (glow.getHue() - accent.getHue()), 0.05f) << scale;
    }

    // The room is enough: the lit key, even pressed, looks exactly as the painter draws it unclipped.
    State pressed;
    pressed.down = true;
    key.setState (juce::Button::buttonDown);
    for (float scale : { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f })
    {
        const auto image = parent.createComponentSnapshot (parent.getLocalBounds(), true, scale);
        // The painter gets the same rectangle in the parent's coordinates and a canvas of the
        // parent's size, so nothing limits its glow; the snapshot is limited by the key's own
        // bounds.
        const auto unclipped = kittest::paint (parent.getWidth(), parent.getHeight(), scale, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
            { Draw::button (g, kittest::kitFonts(), Finish::pearl, tindrakit::Key::paintedArea (box), "SUM", true, pressed, accent, Icon::none, true); });

        // Premultiplied, so that the faint rim of the glow compares by what it adds to the picture; the
        // tolerance absorbs the caption's sub-pixel placement, a clipped glow misses whole rows.
        const auto premultiplied = [] (juce::Colour c)
        { return juce::Colour (c.getPixelARGB().getInARGBMaskOrder()); };
        // Counts over the whole picture, so stray painting away from the key fails too, not only a
        // cut glow.
        int differing = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! kittest::near (premultiplied (image.getPixelAt (x, y)), premultiplied (unclipped.getPixelAt (x, y)), 6))
                    ++differing;
        EXPECT_EQ (differing, 0) << scale;
    }
}

TEST (FootKey, RightClickCallsBackAndNeverToggles)
{
    dovakit::FootKey key (kittest::kitFonts(), Finish::pearl, "Null", "NULL", accent, true);
    key.setBounds (0, 0, 84, 32);
    // With toggling switched on, a right click handled as an ordinary one would flip the state and
    // fire onClick.
    key.setClickingTogglesState (true);
    auto calls = 0, clicks = 0;
    key.onRightClick = [&]
    { ++calls; };
    key.onClick = [&]
    { ++clicks; };

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    key.mouseDown (kittest::mouseEvent (key, { 10.0f, 10.0f }, right));
    // Called through juce::Component, where mouseUp is public; the virtual call still reaches the
    // key. The release carries no modifiers, so the key cannot tell from it that the right button
    // was used and must have settled that on the press.
    static_cast<juce::Component&> (key).mouseUp (kittest::mouseEvent (key, { 10.0f, 10.0f }));
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (key.getToggleState());
    EXPECT_EQ (clicks, 0);

    // Without a callback the right click must still be swallowed: neither calling the empty
    // function nor falling back to a normal click.
    key.onRightClick = nullptr;
    key.mouseDown (kittest::mouseEvent (key, { 10.0f, 10.0f }, right));
    static_cast<juce::Component&> (key).mouseUp (kittest::mouseEvent (key, { 10.0f, 10.0f }));
    EXPECT_FALSE (key.getToggleState());
    EXPECT_EQ (clicks, 0);
}

TEST (KitKey, PaintsTheToggleStateAtBothScales)
{
    tindrakit::Key key (kittest::kitFonts(), Finish::pearl, "SUM", accent, Icon::none, true);
    key.setBounds (0, 0, 84, 42);

    for (float scale : { 1.0f, 2.0f })
    {
        // A point of the body right of the caption: pearl white when off, the accent face when on.
        key.setToggleState (false, juce::dontSendNotification);
        // The same key object is toggled between the two paintings, so a state remembered from an
        // earlier painting would show here.
        const auto off = kittest::at (kittest::paint (key, scale), scale, 78.0f, 30.0f);
        key.setToggleState (true, juce::dontSendNotification);
        const auto on = kittest::at (kittest::paint (key, scale), scale, 78.0f, 30.0f);

        EXPECT_GT (off.getPerceivedBrightness(), 0.85f) << off.toDisplayString (true);
        EXPECT_LT (std::abs (on.getHue() - accent.getHue()), 0.03f) << on.toDisplayString (true);
    }
}

TEST (KitKey, TakesNoKeyboardFocus)
{
    // A key draws no focus: taking it would make an unseen Tab stop that Return presses.
    tindrakit::Key key { kittest::kitFonts(), Finish::pearl, "A>B", accent, Icon::none, false };
    dovakit::FootKey footKey { kittest::kitFonts(), Finish::pearl, "Polarity", "POLARITY", accent, true };
    // A juce::Button wants keyboard focus from its construction, so a key has to switch that off;
    // FootKey is checked as well in case its own constructor turns it on again.
    EXPECT_FALSE (key.getWantsKeyboardFocus());
    EXPECT_FALSE (footKey.getWantsKeyboardFocus());
}
