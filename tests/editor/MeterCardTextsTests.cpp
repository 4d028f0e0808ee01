/*
 * Checks the text layout of a meter card: the wording of its items and their place, font, colour
 * and alignment for different reference, correlation, delay and listen inputs. staticItems is
 * given only the fonts and the reference state, liveItems takes the full Inputs, and layout
 * returns one of the two sets or both joined. Items are addressed by index, so their order is part
 * of what is pinned down: an item inserted early shifts the indices after it. The checks read the
 * layout data directly and paint nothing.
 */
#include <DovaSettings.h>
#include <MeterCardTexts.h>
#include <Palette.h>

#include <gtest/gtest.h>

namespace
{
// Expected colours are read from the palette itself, so changing a shade needs no edit in the
// tables below.
const auto& colours = tindra::palette();

// Keeps only the wording, in layout order, so one comparison catches a missing, extra or reordered
// item.
juce::StringArray textsOf (const tindra::Layout& l)
{
    juce::StringArray s;
    for (const auto& t : l.texts)
        s.add (t.text);
    return s;
}

// Fields not set here, such as delayMs, fine and listenMode, keep the defaults of Inputs.
// WhichSelectsStaticLiveOrBoth relies on those defaults reading as 0.0 SMP and TRACK.
cardtexts::Inputs inputs (int reference, bool valid = false, float correlation = 0.0f)
{
    cardtexts::Inputs in;
    in.reference = reference;
    in.valid = valid;
    in.correlation = correlation;
    in.sampleRate = 48000.0;
    return in;
}

class MeterCardTexts : public testing::Test
{
protected:
    tindra::Fonts fonts;
};

TEST_F (MeterCardTexts, StaticTextsPerReferenceState)
{
    struct Case
    {
        int reference;
        juce::StringArray texts;
        juce::Colour stateColour;
    };
    // Each row has eleven texts and only entries 1 to 3 differ, so an index means the same item in
    // every state. The unknown state 7 shares its badge and dim colour with state 0, but its
    // entries 2 and 3 are empty strings that still hold their slots, which keeps CORRELATION at
    // index 4.
    const Case cases[] = {
        { 0, { "REFERENCE", "NOT CONNECTED", "NO REFERENCE", "CORRELATION OFF", "CORRELATION", "-1", "0", "+1", "SHIFT", "DISTANCE", "LISTEN" }, colours.textDim },
        { 1, { "REFERENCE", "SILENT", "REFERENCE SILENT", "CORRELATION OFF", "CORRELATION", "-1", "0", "+1", "SHIFT", "DISTANCE", "LISTEN" }, colours.textDim },
        { 2, { "REFERENCE", "LISTENING", "TRACK", "REFERENCE", "CORRELATION", "-1", "0", "+1", "SHIFT", "DISTANCE", "LISTEN" }, colours.accent },
        { 7, { "REFERENCE", "NOT CONNECTED", "", "", "CORRELATION", "-1", "0", "+1", "SHIFT", "DISTANCE", "LISTEN" }, colours.textDim },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reference);
        const auto l = cardtexts::staticItems (fonts, c.reference);
        EXPECT_EQ (textsOf (l), c.texts);
        EXPECT_EQ (l.texts[1].colour, c.stateColour);
        EXPECT_TRUE (l.shapes.empty());
        for (const auto& t : l.texts)
            EXPECT_FALSE (t.flag);
    }
}

// Slots 2 and 3 are two short labels side by side when the reference is present, and two centred
// lines over the full width when it is absent. The right-hand areas end on a common edge: 496 +
// 130, 550 + 76 and 334 + 292 all give 626.
TEST_F (MeterCardTexts, StaticPlacesAndFonts)
{
    const auto present = cardtexts::staticItems (fonts, 2);
    EXPECT_EQ (present.texts[0].area, juce::Rectangle<float> (334, 316, 150, 16));
    EXPECT_EQ (present.texts[0].justification, juce::Justification::centredLeft);
    EXPECT_EQ (present.texts[1].area, juce::Rectangle<float> (496, 316, 130, 16));
    EXPECT_EQ (present.texts[1].justification, juce::Justification::centredRight);
    EXPECT_EQ (present.texts[2].area, juce::Rectangle<float> (356, 352, 46, 12));
    EXPECT_EQ (present.texts[2].colour, colours.accent);
    EXPECT_EQ (present.texts[3].area, juce::Rectangle<float> (424, 352, 90, 12));
    EXPECT_EQ (present.texts[3].colour, colours.textDim);
    EXPECT_FLOAT_EQ (present.texts[2].font.getHeight(), 9.0f);
    EXPECT_TRUE (present.texts[2].font.isBold());
    EXPECT_EQ (present.texts[7].justification, juce::Justification::centredRight);
    EXPECT_EQ (present.texts[10].area, juce::Rectangle<float> (550, 487, 76, 12));

    const auto absent = cardtexts::staticItems (fonts, 0);
    EXPECT_EQ (absent.texts[2].area, juce::Rectangle<float> (334, 365, 292, 18));
    EXPECT_EQ (absent.texts[2].justification, juce::Justification::centred);
    EXPECT_FLOAT_EQ (absent.texts[2].font.getHeight(), 13.0f);
    EXPECT_EQ (absent.texts[3].area, juce::Rectangle<float> (334, 387, 292, 14));
    EXPECT_FALSE (absent.texts[3].font.isBold());
    EXPECT_EQ (absent.texts[3].colour, colours.textDim);
}

TEST_F (MeterCardTexts, CorrelationReadoutPerState)
{
    struct Case
    {
        int reference;
        bool valid;
        float correlation;
        juce::String text;
        float size;
        juce::Colour colour;
    };
    // A number appears only for reference state 2 with a valid value. It has two decimals and an
    // explicit plus, so 0.857 reads +0.86, while zero carries no sign. Words use the smaller size,
    // but the area stays the same in each state.
    const Case cases[] = {
        { 0, false, 0.0f, "OFF", 12.0f, colours.textDim },
        { 1, false, 0.0f, "OFF", 12.0f, colours.textDim },
        { 0, true, 0.9f, "OFF", 12.0f, colours.textDim }, // valid without a present reference shows nothing
        { 2, false, 0.9f, "WAITING", 12.0f, colours.textDim },
        { 2, true, 0.857f, "+0.86", 22.0f, colours.text },
        { 2, true, 0.0f, "0.00", 22.0f, colours.text },
        { 2, true, -0.5f, "-0.50", 22.0f, colours.text },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // The item is a copy, so it outlives the temporary layout it is taken from.
        const auto item = cardtexts::liveItems (fonts, inputs (c.reference, c.valid, c.correlation)).texts[0];
        EXPECT_EQ (item.text, c.text);
        EXPECT_FLOAT_EQ (item.font.getHeight(), c.size);
        EXPECT_EQ (item.colour, c.colour);
        EXPECT_EQ (item.area, juce::Rectangle<float> (474, 418, 152, 26));
        EXPECT_EQ (item.justification, juce::Justification::centredRight);
    }
}

TEST_F (MeterCardTexts, ShiftAndDistanceFollowTheEnginesDelay)
{
    struct Case
    {
        double sampleRate;
        float delayMs;
        float fine;
        juce::String shift;
        juce::String distance;
    };
    // The delay is milliseconds times rate plus fine, which counts in samples: 20 ms at 44100 Hz
    // is 882, and fine 1 makes 883. The distance is the same time at about 343 m/s, so 0.5 ms
    // gives 17.2 cm. In the last row 50 ms counts as 20 and fine 3 as 1, hence 960 + 1 = 961.
    const Case cases[] = {
        { 48000.0, 0.0f, 0.0f, "0.0 SMP", "0.0 CM / 0.0 IN" },
        { 48000.0, 0.5f, 0.0f, "24.0 SMP", "17.2 CM / 6.8 IN" },
        { 48000.0, 0.0f, 0.5f, "0.5 SMP", "0.4 CM / 0.1 IN" },
        { 0.0, 1.0f, 0.0f, "48.0 SMP", "34.3 CM / 13.5 IN" }, // before the host sets a rate: 48 kHz
        { 96000.0, 1.0f, 0.0f, "96.0 SMP", "34.3 CM / 13.5 IN" },
        { 44100.0, 20.0f, 1.0f, "883 SMP", "6.9 M / 22.5 FT" },
        { 48000.0, 50.0f, 3.0f, "961 SMP", "6.9 M / 22.5 FT" }, // out of range: what the engine applies
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shift);
        auto in = inputs (2);
        in.sampleRate = c.sampleRate;
        in.delayMs = c.delayMs;
        in.fine = c.fine;
        const auto l = cardtexts::liveItems (fonts, in);
        EXPECT_EQ (l.texts[1].text, c.shift);
        EXPECT_EQ (l.texts[2].text, c.distance);
    }
    // Shift and distance are laid out without a reference too.
    const auto l = cardtexts::liveItems (fonts, inputs (0));
    EXPECT_EQ (l.texts[1].area, juce::Rectangle<float> (334, 501, 84, 15));
    EXPECT_EQ (l.texts[1].colour, colours.text);
    EXPECT_EQ (l.texts[2].area, juce::Rectangle<float> (416, 501, 136, 15));
    EXPECT_EQ (l.texts[2].justification, juce::Justification::centred);
    EXPECT_EQ (l.texts[2].colour, colours.textDim);
}

TEST_F (MeterCardTexts, ListenReadoutIsDimOnlyForTheTrack)
{
    struct Case
    {
        ListenMode mode;
        juce::String text;
        juce::Colour colour;
    };
    const Case cases[] = {
        { ListenMode::off, "TRACK", colours.textDim },
        { ListenMode::sum, "SUM", colours.text },
        { ListenMode::nullTest, "NULL", colours.text },
    };
    for (const auto& c : cases)
    {
        // Reference state 0 shows that the listen readout does not depend on a connected
        // reference.
        auto in = inputs (0);
        in.listenMode = (int) c.mode;
        const auto item = cardtexts::liveItems (fonts, in).texts[3];
        EXPECT_EQ (item.text, c.text);
        EXPECT_EQ (item.colour, c.colour);
        EXPECT_EQ (item.area, juce::Rectangle<float> (550, 501, 76, 15));
        EXPECT_EQ (item.justification, juce::Justification::centredRight);
    }
}

TEST_F (MeterCardTexts, WhichSelectsStaticLiveOrBoth)
{
    const auto in = inputs (2, true, 0.5f);
    const auto s = textsOf (cardtexts::layout (fonts, in, 1));
    const auto l = textsOf (cardtexts::layout (fonts, in, 2));
    EXPECT_EQ (s.size(), 11);
    EXPECT_EQ (l, juce::StringArray ({ "+0.50", "0.0 SMP", "0.0 CM / 0.0 IN", "TRACK" }));

    // Static items come first and live ones follow. Selectors other than 1 and 2, here 0, 3 and
    // -1, give both sets.
    auto both = s;
    both.addArray (l);
    EXPECT_EQ (textsOf (cardtexts::layout (fonts, in, 0)), both);
    EXPECT_EQ (textsOf (cardtexts::layout (fonts, in, 3)), both);
    EXPECT_EQ (textsOf (cardtexts::layout (fonts, in, -1)), both);
}

// The two lines match entries 2 and 3 of the static texts for states 0 and 1. Other values give an
// empty array, not two empty strings.
TEST (ReferenceMessage, TwoLinesForAnAbsentOrSilentReference)
{
    EXPECT_EQ (cardtexts::referenceMessage (0), juce::StringArray ({ "NO REFERENCE", "CORRELATION OFF" }));
    EXPECT_EQ (cardtexts::referenceMessage (1), juce::StringArray ({ "REFERENCE SILENT", "CORRELATION OFF" }));
    EXPECT_TRUE (cardtexts::referenceMessage (2).isEmpty());
    EXPECT_TRUE (cardtexts::referenceMessage (-1).isEmpty());
}
} // namespace
