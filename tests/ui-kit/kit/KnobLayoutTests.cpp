/*
 * Checks where the knob layout puts its texts and dial, and in which font and ink. Most tests go
 * through one helper that lays out the same large dial and varies the value, state, finish or
 * range labels; they then read the text items by position or look them up by their final text.
 * Many expected positions are offsets from the dial's centre, so a changed layout constant has to
 * be changed here too. The last test instead paints a single text item with and without its halo
 * and counts pixels.
 */
#include "ui-kit/KitTestSupport.h"

#include <Inks.h>
#include <KnobGeometry.h>
#include <KnobLayout.h>
#include <Palette.h>

#include <gtest/gtest.h>

using tindrakit::Finish;
using tindrakit::KnobSize;
using tindrakit::State;

namespace
{
const juce::Colour accent = tindra::palette().accent;
/** What the knob painter gives a pearl dial for the value inside its face; not the pearl key's ink. */
const juce::Colour pearlInsideInk { 0xff1d1f24 };
const tindrakit::Inks& ink = tindrakit::inks();

/** The delay knob as the window places it: large pearl, centre (115, 103) in the knob, diameter 150. */
tindrakit::Layout delayLayout (const juce::String& value, State state = {}, Finish finish = Finish::pearl, const juce::String& low = {}, const juce::String& high = {})
{
    // The value travels as one string, and the layout splits it when it goes inside the dial:
    // "12.50 ms" becomes "12.50" and "MS".
    const tindrakit::KnobTexts texts { "Delay", value, "Samples 12", low, high };
    // The layout takes the inside ink from its caller, so this choice has to match the painter's:
    // dark for pearl, light for the rest.
    const auto inside = finish == Finish::pearl ? pearlInsideInk : ink.light;
    return tindrakit::knobLayout (kittest::kitFonts(), finish, KnobSize::large, { 115.0f, 103.0f }, 150.0f, texts, state, accent, inside);
}

// Returns the first item whose text matches exactly, or null. Titles and units are stored in
// capitals, so ask for "DELAY", not "Delay". The pointer leads into the layout passed in, which
// therefore has to be a named object that outlives it.
const tindrakit::TextItem* find (const tindrakit::Layout& l, const juce::String& text)
{
    for (auto& t : l.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// Allows a thousandth of a unit, since the expected edges are floats that may round differently
// from the layout's. A mismatch is reported at the lines below, not at the caller's, and the test
// goes on.
void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1e-3);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1e-3);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1e-3);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1e-3);
}
} // namespace

TEST (KnobLayout, PearlPutsTheNumberInsideAndTheUnitUnderIt)
{
    const auto l = delayLayout ("12.50 ms");
    // The text inside scales with the face: D is 60.9375 here, which makes the number's height F
    // 24.375.
    const auto D = tindrakit::KnobGeometry::make (Finish::pearl, 150.0f, KnobSize::large).faceRadius;
    const auto F = 0.40f * D;

    // The order is title, number, unit, sub text. The count is asserted because the indexing below
    // relies on it.
    ASSERT_EQ (l.texts.size(), 4u);
    const auto& title = l.texts[0];
    EXPECT_EQ (title.text, "DELAY");
    EXPECT_EQ (title.font.getTypefacePtr(), kittest::kitFonts().bold);
    EXPECT_FLOAT_EQ (title.font.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (title.font.getExtraKerningFactor(), 0.18f);
    expectRect (title.area, { 0.0f, 2.0f, 230.0f, 16.5f });
    EXPECT_EQ (title.colour, ink.light);
    EXPECT_TRUE (title.halo);
    EXPECT_EQ (title.haloColour, juce::Colours::black.withAlpha (0.42f));

    const auto& number = l.texts[1];
    EXPECT_EQ (number.text, "12.50");
    EXPECT_FLOAT_EQ (number.font.getHeight(), F);
    EXPECT_FLOAT_EQ (number.font.getExtraKerningFactor(), 0.0f);
    // The box runs from 0.75 F above the centre to 0.45 F below it, here from 84.72 to 113.97. The
    // unit's box starts exactly at that lower edge.
    expectRect (number.area, { 115.0f - 0.9f * D, 103.0f - 0.75f * F, 1.8f * D, 1.2f * F });
    EXPECT_EQ (number.justification, juce::Justification::centred);
    EXPECT_EQ (number.colour, pearlInsideInk);
    // Dark ink inside a light face: a light halo.
    EXPECT_TRUE (number.halo);
    EXPECT_EQ (number.haloColour, juce::Colours::white.withAlpha (0.35f));

    const auto& unit = l.texts[2];
    EXPECT_EQ (unit.text, "MS");
    EXPECT_FLOAT_EQ (unit.font.getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (unit.font.getExtraKerningFactor(), 0.16f);
    expectRect (unit.area, { 115.0f - 0.8f * D, 103.0f + 0.45f * F, 1.6f * D, 12.0f });
    EXPECT_EQ (unit.colour, pearlInsideInk.withAlpha (0.75f));

    const auto& sub = l.texts[3];
    EXPECT_EQ (sub.text, "SAMPLES 12");
    EXPECT_EQ (sub.font.getTypefacePtr(), kittest::kitFonts().regular);
    // 103 + 75 + 6 = 184, six units below the dial's lower edge.
    expectRect (sub.area, { 0.0f, 184.0f, 230.0f, 14.0f });
    EXPECT_EQ (sub.colour, ink.dim);

    ASSERT_EQ (l.shapes.size(), 1u);
    // The dial's bounding square: 115 - 75 = 40 and 103 - 75 = 28. These floats are exact, so no
    // tolerance is needed.
    EXPECT_EQ (l.shapes[0], juce::Rectangle<float> (40.0f, 28.0f, 150.0f, 150.0f));
}

TEST (KnobLayout, NumberWithoutUnitSitsLowerAndTooWideNumbersShrinkToAFloor)
{
    const auto D = tindrakit::KnobGeometry::make (Finish::pearl, 150.0f, KnobSize::large).faceRadius;
    const auto F = 0.40f * D;

    const auto bare = delayLayout ("90");
    ASSERT_NE (find (bare, "90"), nullptr);
    // With no unit below it, the number starts 0.6 F above the centre instead of 0.75 F: 88.375
    // rather than 84.72.
    EXPECT_NEAR (find (bare, "90")->area.getY(), 103.0f - 0.6f * F, 1e-3);
    EXPECT_EQ (bare.texts.size(), 3u) << "no unit item";

    // Somewhat wide: shrunk to fit 1.3 D exactly.
    const auto wide = delayLayout ("1888.8888 ms");
    const auto* w = find (wide, "1888.8888");
    ASSERT_NE (w, nullptr);
    // Measured at the full height F. Width grows in proportion to height, so the fitting height is
    // F times the allowed 1.3 D (79.22) divided by this width.
    const auto fullWidth = kittest::kitFonts().get (true, F, 0.0f).getStringWidthFloat ("1888.8888");
    ASSERT_GT (fullWidth, 1.3f * D);
    EXPECT_NEAR (w->font.getHeight(), F * 1.3f * D / fullWidth, 1e-3);

    // Far too wide: never below 55 %.
    const auto huge = delayLayout ("88888888888888 ms");
    // The floor is 0.55 * 24.375 = 13.41 and wins over the fit, so a number this long stays wider
    // than 1.3 D.
    EXPECT_NEAR (find (huge, "88888888888888")->font.getHeight(), 0.55f * F, 1e-3);
}

TEST (KnobLayout, StateColours)
{
    State off, held;
    off.disabled = true;
    held.hover = held.down = true;

    struct Case
    {
        const char* name;
        Finish finish;
        State state;
        // The item to look up: the number alone where the value goes inside the dial, number and
        // unit together where it goes under it.
        const char* valueText;
        juce::Colour title, value;
    };

    // Disabling mutes title and value alike, while holding recolours only the value. The accent is
    // darkened where it replaces dark ink and lightened where it replaces light ink.
    const Case cases[] = {
        { "pearl disabled", Finish::pearl, off, "12.50", ink.muted, ink.muted },
        { "pearl held: dark ink takes the darkened accent", Finish::pearl, held, "12.50", ink.light, accent.darker (0.45f) },
        { "graphite held: the value under the dial lightens", Finish::graphite, held, "12.50 MS", ink.light, accent.interpolatedWith (juce::Colours::white, 0.35f) },
        { "outline held: light ink inside", Finish::outline, held, "12.50", ink.light, accent.interpolatedWith (juce::Colours::white, 0.35f) },
        { "glass at rest: the inside ink", Finish::glass, {}, "12.50", ink.light, ink.light },
        { "graphite disabled", Finish::graphite, off, "12.50 MS", ink.muted, ink.muted },
    };

    for (auto& c : cases)
    {
        const auto l = delayLayout ("12.50 ms", c.state, c.finish);
        EXPECT_EQ (find (l, "DELAY")->colour, c.title) << c.name;
        ASSERT_NE (find (l, c.valueText), nullptr) << c.name;
        EXPECT_EQ (find (l, c.valueText)->colour, c.value) << c.name;
    }
}

TEST (KnobLayout, GraphiteAndPillPutTheValueUnderTheDial)
{
    for (auto finish : { Finish::graphite, Finish::pill })
    {
        const auto l = delayLayout ("12.50 ms", {}, finish);
        ASSERT_EQ (l.texts.size(), 3u);
        EXPECT_EQ (l.texts[1].text, "12.50 MS");
        EXPECT_FLOAT_EQ (l.texts[1].font.getHeight(), 17.0f);
        // The value row starts three units below the dial, 103 + 75 + 3 = 181, and the sub text
        // moves down from 184 to 200 to make room.
        expectRect (l.texts[1].area, { 0.0f, 181.0f, 230.0f, 20.0f });
        expectRect (l.texts[2].area, { 0.0f, 200.0f, 230.0f, 14.0f });
    }

    // Outline writes inside too, but without a halo and sized by the diameter.
    const auto outline = delayLayout ("12.50 ms", {}, Finish::outline);
    const auto* number = find (outline, "12.50");
    ASSERT_NE (number, nullptr);
    EXPECT_FALSE (number->halo);
    EXPECT_FLOAT_EQ (number->font.getHeight(), 0.17f * 150.0f);
}

TEST (KnobLayout, RangeLabelsOnlyWhenSet)
{
    EXPECT_EQ (delayLayout ("1 ms").texts.size(), 4u);

    const auto both = delayLayout ("1 ms", {}, Finish::pearl, "0", "20");
    ASSERT_EQ (both.texts.size(), 6u);
    const auto& low = both.texts[4];
    const auto& high = both.texts[5];
    EXPECT_EQ (low.text, "0");
    // The low label ends at 56.5 and the high one starts at 173.5, each 58.5 from the centre. Both
    // are justified towards the dial and centred on y = 167.5.
    expectRect (low.area, { 115.0f - 52.5f - 62.0f, 103.0f + 64.5f - 6.0f, 56.0f, 12.0f });
    EXPECT_EQ (low.justification, juce::Justification::centredRight);
    expectRect (high.area, { 115.0f + 52.5f + 6.0f, 103.0f + 64.5f - 6.0f, 56.0f, 12.0f });
    EXPECT_EQ (high.justification, juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (high.font.getHeight(), 9.5f);
    EXPECT_EQ (high.colour, ink.dim);

    // Without a low label the high one takes index 4, so an index alone does not tell which label
    // it is.
    const auto onlyHigh = delayLayout ("1 ms", {}, Finish::pearl, {}, "20");
    ASSERT_EQ (onlyHigh.texts.size(), 5u);
    EXPECT_EQ (onlyHigh.texts.back().text, "20");
}

TEST (KnobLayout, SmallSizeIsOneRow)
{
    const tindrakit::KnobTexts texts { "Trim", "-3.0 dB", "ignored", "low", "high" };
    const auto l = tindrakit::knobLayout (kittest::kitFonts(), Finish::pearl, KnobSize::small, { 60.0f, 12.0f }, 22.0f, texts, {}, accent, pearlInsideInk);

    // The sub text and both range labels are dropped at this size, and the value keeps its unit in
    // one item even on pearl.
    ASSERT_EQ (l.texts.size(), 2u);
    EXPECT_EQ (l.texts[0].text, "TRIM");
    // The title ends at 43, six units before the dial's left edge at 49; the value starts at 77,
    // six units after its right edge at 71.
    expectRect (l.texts[0].area, { -3.0f, 5.0f, 46.0f, 14.0f });
    EXPECT_EQ (l.texts[0].justification, juce::Justification::centredRight);
    EXPECT_EQ (l.texts[0].colour, ink.dim);
    EXPECT_FALSE (l.texts[0].halo);
    EXPECT_EQ (l.texts[1].text, "-3.0 DB");
    expectRect (l.texts[1].area, { 77.0f, 5.0f, 52.0f, 14.0f });
    EXPECT_EQ (l.texts[1].font.getTypefacePtr(), kittest::kitFonts().regular);
    ASSERT_EQ (l.shapes.size(), 1u);
    EXPECT_EQ (l.shapes[0], juce::Rectangle<float> (49.0f, 1.0f, 22.0f, 22.0f));
}

TEST (KitTextItem, HaloDrawsBehindTheText)
{
    // Red text blended into black gives no green, so green pixels can only come from the halo.
    const auto halo = juce::Colour (0xff00ff00), text = juce::Colour (0xffff0000);
    tindrakit::TextItem item { "I", kittest::kitFonts().get (true, 20.0f, 0.0f), { 0.0f, 0.0f, 30.0f, 30.0f }, juce::Justification::centred, text, false, halo };

    const auto count = [&] (const juce::Image& image, juce::Colour colour)
    {
        auto n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += kittest::near (image.getPixelAt (x, y), colour, 10) ? 1 : 0;
        return n;
    };

    for (float scale : { 1.0f, 2.0f })
    {
        const auto plain = kittest::paint (30, 30, scale, juce::Colours::black, [&] (juce::Graphics& g)
            { item.draw (g); });
        item.halo = true;
        const auto haloed = kittest::paint (30, 30, scale, juce::Colours::black, [&] (juce::Graphics& g)
            { item.draw (g); });
        // Both scales share the item, so the halo is switched off again for the next plain
        // picture.
        item.halo = false;

        EXPECT_EQ (count (plain, halo), 0);
        EXPECT_GT (count (haloed, halo), 0) << scale;
        // The text is drawn last, on top of its halo.
        EXPECT_EQ (count (haloed, text), count (plain, text)) << scale;
    }
}
