/*
 * Pins down how a stereo level meter turns peak amplitudes into lit segments, a dB readout and a
 * painted image. The first group checks the static rules on plain numbers, with no meter object.
 * The second drives a fresh meter per test through push(), which takes left peak, right peak and
 * elapsed seconds, then reads the displayed levels, the layout or the pixels. Order matters within
 * such a test, because each push starts from the levels the previous one left.
 */
#include "ui-kit/KitTestSupport.h"

#include <LedMeter.h>
#include <Palette.h>

#include <gtest/gtest.h>

namespace
{
const tindra::Palette& p = tindra::palette();

// Gives the linear peak that push() expects, so -20 dB becomes 0.1. The result is above zero for
// the levels used here, which is why silence is passed as a literal 0.
float fromDb (float db) { return std::pow (10.0f, db / 20.0f); }

// The bounds have a non-zero origin, while the expected areas start at x = 0: layout is in the
// meter's own coordinates. The 120 by 56 size fixes the numbers in the layout and pixel tests.
class LedMeterTest : public testing::Test
{
protected:
    LedMeterTest() { meter.setBounds (24, 544, 120, 56); }

    tindra::LedMeter meter { kittest::dmSans(), "IN" };
};
} // namespace

TEST (LedMeterRules, LitCounts)
{
    struct Case
    {
        float db;
        int count;
    };

    // Exact halves go to the even neighbour: -43.5 dB is 1.5 segments and lights 2, -46.5 dB lights none.
    for (auto c : { Case { 6.0f, 16 }, Case { 0.0f, 16 }, Case { -1.5f, 16 }, Case { -1.6f, 15 }, Case { -43.5f, 2 }, Case { -46.4f, 1 }, Case { -46.5f, 0 }, Case { -48.4f, 0 }, Case { -100.0f, 0 } })
        EXPECT_EQ (tindra::LedMeter::litCount (c.db), c.count) << c.db;
}

TEST (LedMeterRules, ReadoutText)
{
    struct Case
    {
        float db;
        const char* text;
    };

    // One decimal, with -3.25 rounding away from zero to -3.3. -0.04 must lose its sign rather
    // than read "-0.0". The switch to -INF falls between -48.4 and -48.5, well above the -100
    // resting level.
    for (auto c : { Case { 0.0f, "0.0 DB" }, Case { -12.34f, "-12.3 DB" }, Case { -3.25f, "-3.3 DB" }, Case { -0.04f, "0.0 DB" }, Case { 3.0f, "3.0 DB" }, Case { -48.4f, "-48.4 DB" }, Case { -48.5f, "-INF DB" }, Case { -100.0f, "-INF DB" } })
        EXPECT_EQ (tindra::LedMeter::readoutText (c.db), juce::String (c.text)) << c.db;
}

TEST (LedMeterRules, RepaintAreas)
{
    // Left row of a 56-high meter: centre 23. From 3 to 5 lit: segments 3 and 4 only.
    EXPECT_EQ (tindra::LedMeter::segmentRepaintArea (3, 5, 23.0f), juce::Rectangle<int>::leftTopRightBottom (30, 20, 44, 26));
    // Falling from 5 to 3 changes the same discs as rising from 3 to 5, so the argument order must
    // not matter.
    EXPECT_EQ (tindra::LedMeter::segmentRepaintArea (5, 3, 23.0f), tindra::LedMeter::segmentRepaintArea (3, 5, 23.0f));
    EXPECT_EQ (tindra::LedMeter::readoutRepaintArea (120, 56), juce::Rectangle<int> (0, 41, 120, 13));
    EXPECT_FLOAT_EQ (tindra::LedMeter::rowCentre (false, 56), 23.0f);
    EXPECT_FLOAT_EQ (tindra::LedMeter::rowCentre (true, 56), 32.0f);

    // Every change covers exactly the discs that changed, and touches no other disc.
    for (int a = 0; a <= 16; ++a)
    {
        for (int b = 0; b <= 16; ++b)
        {
            if (a == b)
                continue;

            const auto area = tindra::LedMeter::segmentRepaintArea (a, b, 23.0f).toFloat();
            for (int j = 0; j < 16; ++j)
            {
                // A disc is 4 wide on a 6.6 pitch, leaving gaps of only 2.6 for the whole-pixel
                // edges to fall in. For 3 to 5, disc 2 ends at 29.2 and disc 5 starts at 45, so an
                // area from 30 to 44 clears both.
                const auto disc = juce::Rectangle<float> (4.0f, 4.0f).withCentre ({ 14.0f + 6.6f * (float) j, 23.0f });
                // With n lit, discs 0 to n - 1 are on, so a change from a to b affects the lower
                // count up to, but excluding, the higher.
                const auto changed = j >= juce::jmin (a, b) && j < juce::jmax (a, b);
                if (changed)
                    EXPECT_TRUE (area.contains (disc)) << a << "->" << b << " disc " << j;
                else
                    EXPECT_FALSE (area.intersects (disc)) << a << "->" << b << " disc " << j;
            }
        }
    }
}

TEST_F (LedMeterTest, StartsSilent)
{
    EXPECT_FLOAT_EQ (meter.leftDb, -100.0f);
    EXPECT_FLOAT_EQ (meter.rightDb, -100.0f);
    EXPECT_FLOAT_EQ (meter.readoutDb, -100.0f);
    EXPECT_TRUE (meter.isOpaque());
    // Both start true so that the false results can only come from the call, which writes through
    // its references.
    bool self = true, children = true;
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (meter.layout().texts[1].text, "-INF DB");
}

TEST_F (LedMeterTest, RisesAtOnceAndFallsAt26DbPerSecond)
{
    meter.push (1.0f, 1.0f, 0.1);
    EXPECT_FLOAT_EQ (meter.leftDb, 0.0f);

    // 26 dB per second over 0.1 s is a drop of 2.6 dB from 0.
    meter.push (0.0f, 0.0f, 0.1);
    EXPECT_NEAR (meter.leftDb, -2.6f, 1e-5f);
    EXPECT_EQ (meter.layout().texts[1].text, "-2.6 DB");

    // A negative peak counts as silence: the right side falls by the same 2.6 dB as the left.
    meter.push (0.0f, -1.0f, 0.1);
    EXPECT_NEAR (meter.leftDb, -5.2f, 1e-5f);
    EXPECT_NEAR (meter.rightDb, -5.2f, 1e-5f);

    // A quieter peak still only lets the display fall at the bounded rate; a louder one shows at once.
    meter.push (fromDb (-20.0f), fromDb (-3.0f), 0.1);
    EXPECT_NEAR (meter.leftDb, -7.8f, 1e-5f);
    EXPECT_NEAR (meter.rightDb, -3.0f, 1e-4f);

    // Two seconds of silence bring both below the readout's floor.
    meter.push (0.0f, 0.0f, 2.0);
    EXPECT_EQ (meter.layout().texts[1].text, "-INF DB");
    // Ten seconds would take off 260 dB; the level stops at -100 instead.
    meter.push (0.0f, 0.0f, 10.0);
    EXPECT_FLOAT_EQ (meter.leftDb, -100.0f);
}

TEST_F (LedMeterTest, ReadoutFollowsTheHigherDisplayedLevel)
{
    // The right side jumps from rest to -10 dB on the second push while the left has only decayed
    // to -2.6 dB. The readout therefore shows the left, although the right had the louder latest
    // peak.
    meter.push (1.0f, 0.0f, 0.1);
    meter.push (0.0f, fromDb (-10.0f), 0.1);
    EXPECT_NEAR (meter.readoutDb, -2.6f, 1e-5f);
    EXPECT_EQ (meter.layout().texts[1].text, "-2.6 DB");
}

TEST_F (LedMeterTest, Layout)
{
    const auto l = meter.layout();
    // Fatal on a mismatch, since the loop below indexes four entries. The order is part of the
    // check too: other tests read the readout as texts[1].
    ASSERT_EQ (l.texts.size(), 4u);

    struct Expected
    {
        const char* text;
        bool bold;
        float height, kerning;
        juce::Rectangle<float> area;
        juce::Justification justification;
        juce::Colour colour;
        bool flag;
    };

    const Expected expected[] = {
        { "IN", true, 11.0f, 0.16f, { 0, 2, 120, 14 }, juce::Justification::centred, p.text, true },
        { "-INF DB", false, 10.0f, 0.1f, { 0, 41, 120, 13 }, juce::Justification::centred, p.textDim, true },
        { "L", true, 7.5f, 0.0f, { 0, 18, 8, 10 }, juce::Justification::centredLeft, p.textDim, false },
        { "R", true, 7.5f, 0.0f, { 0, 27, 8, 10 }, juce::Justification::centredLeft, p.textDim, false },
    };

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& t = l.texts[i];
        const auto& e = expected[i];
        EXPECT_EQ (t.text, e.text) << i;
        // Compares typeface pointers, so the layout must use the very typefaces the meter was
        // given, not equal copies.
        EXPECT_EQ (t.font.getTypefacePtr(), e.bold ? kittest::dmSans().bold : kittest::dmSans().regular) << i;
        EXPECT_FLOAT_EQ (t.font.getHeight(), e.height) << i;
        EXPECT_FLOAT_EQ (t.font.getExtraKerningFactor(), e.kerning) << i;
        EXPECT_EQ (t.area, e.area) << i;
        EXPECT_EQ (t.justification, e.justification) << i;
        EXPECT_EQ (t.colour, e.colour) << i;
        EXPECT_EQ (t.flag, e.flag) << i;
    }

    ASSERT_EQ (l.shapes.size(), 1u);
    // One shape spans both rows of discs with a 0.5 margin: from 14 - 2 - 0.5 = 11.5 to 113 + 2 +
    // 0.5 = 115.5 across, and from 20.5 to 34.5 down around centres 23 and 32.
    EXPECT_EQ (l.shapes[0].area, juce::Rectangle<float> (11.5f, 20.5f, 104, 14));
    EXPECT_EQ (l.shapes[0].kind, 0);
}

TEST_F (LedMeterTest, PaintsSegmentsInTheirColours)
{
    // Left at -1.5 dB: all sixteen lit, the last in the accent. Right at -20 dB: nine lit.
    meter.push (fromDb (-1.5f) * 1.0001f, fromDb (-20.0f), 0.1);
    ASSERT_EQ (tindra::LedMeter::litCount (meter.leftDb), 16);
    ASSERT_EQ (tindra::LedMeter::litCount (meter.rightDb), 9);

    // An unlit disc is the text colour at 22% over the canvas. The last segment uses it as well
    // when off, so the accent appears only when that segment is lit.
    const auto unlit = p.canvas.overlaidWith (p.text.withAlpha (0.22f));
    const auto segment = [] (int j)
    { return 14.0f + 6.6f * (float) j; };

    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = kittest::paint (meter, scale);

        EXPECT_TRUE (kittest::near (kittest::at (image, scale, segment (0), 23), p.text)) << scale;
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, segment (14), 23), p.text)) << scale;
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, segment (15), 23), p.accent)) << scale;
        // Nine lit means discs 0 to 8, so 8 and 9 sit on either side of the boundary.
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, segment (8), 32), p.text)) << scale;
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, segment (9), 32), unlit)) << scale;
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, segment (15), 32), unlit)) << scale;
        // Between the rows and the readout: the canvas fill.
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, 100, 37), p.canvas)) << scale;
    }
}
