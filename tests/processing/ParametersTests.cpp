/*
 * Checks the two-way traffic between parameter values and text, and the fixed facts a host relies
 * on: IDs, names, ranges, defaults and order. The tests of the formatting functions call
 * DovaParams directly and need no processor. The others build a DovaProcessor through the fixture
 * and go through its parameters, so they also cover the step between a real value and the
 * normalised 0 to 1 that a host passes. Text without a usable number reads as 0 and is then
 * clamped into the parameter's range, which is why center gives 40 where trim gives 0.
 */
#include "NumberTexts.h"
#include "Parameters.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    // A processor whose parameters are all there, so a lookup by ID never hands out a null reference.
    class ProcessorParameters : public testing::Test
    {
    protected:
        // A fatal failure here makes GoogleTest skip the test body, so a missing parameter ends as
        // a named failure and not as a null dereference in parameter().
        void SetUp() override
        {
            for (const auto* id : DovaParams::ids)
                ASSERT_NE (processor.apvts.getParameter (id), nullptr) << id;
        }

        // The pointer is dereferenced unchecked: pass only IDs that SetUp has looked up.
        juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

        DovaProcessor processor;
    };
}

TEST (ParameterTexts, ValueToText)
{
    using Text = juce::String (*) (float);
    // Two rounding rules meet in this table. Texts with one decimal round halves away from zero,
    // so 2.25 gives 2.3, while whole numbers round halves to even, so 10.5 gives 10 and 11.5 gives
    // 12. The sign follows the rounded figure: -0.04 shows as 0.0 without a minus. So does the
    // unit: 999.5 rounds to 1000 and is already written as 1.0 kHz.
    const struct { Text text; float value; const char* expected; } cases[] = {
        { DovaParams::delayValueText, 2.25f, "2.3 ms" },
        { DovaParams::delayValueText, 0.0f, "0.0 ms" },
        { DovaParams::delayValueText, 20.0f, "20.0 ms" },
        { DovaParams::fineValueText, 0.45f, "0.5 smp" },
        { DovaParams::trimValueText, 0.04f, "0.0 dB" },
        { DovaParams::trimValueText, -0.04f, "0.0 dB" },
        { DovaParams::trimValueText, 0.05f, "+0.1 dB" },
        { DovaParams::trimValueText, -24.0f, "-24.0 dB" },
        { DovaParams::trimValueText, 12.0f, "+12.0 dB" },
        { DovaParams::rotateValueText, 9.94f, "9.9 deg" },
        { DovaParams::rotateValueText, 9.96f, "10 deg" },
        { DovaParams::rotateValueText, 9.95f, "10 deg" },
        { DovaParams::rotateValueText, 10.5f, "10 deg" },
        { DovaParams::rotateValueText, 11.5f, "12 deg" },
        { DovaParams::centerValueText, 120.5f, "120 Hz" },
        { DovaParams::centerValueText, 999.4f, "999 Hz" },
        { DovaParams::centerValueText, 999.5f, "1.0 kHz" },
        { DovaParams::centerValueText, 2000.0f, "2.0 kHz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.text (c.value), juce::String (c.expected)) << c.value;
}

TEST_F (ProcessorParameters, HostSeesTheTextOfTheRealValue)
{
    const struct { const char* id; juce::String (*text) (float); } params[] = {
        { "delay", DovaParams::delayValueText }, { "fine", DovaParams::fineValueText },
        { "rotate", DovaParams::rotateValueText }, { "center", DovaParams::centerValueText },
        { "trim", DovaParams::trimValueText },
    };

    for (const auto& p : params)
    {
        auto& param = parameter (p.id);
        // At 0.5 delay stands at 2 ms, so a formatter handed the normalised value by mistake would
        // print 0.5 ms and fail.
        for (const auto normalised : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
            EXPECT_EQ (param.getText (normalised, 8), p.text (param.convertFrom0to1 (normalised))) << p.id << " " << normalised;
    }

    // The loop would still pass if getText and the formatter were wrong together; these fixed
    // strings pin the range ends. "-24.0 dB" has exactly the eight characters passed as the length
    // limit.
    EXPECT_EQ (parameter ("delay").getText (1.0f, 8), juce::String ("20.0 ms"));
    EXPECT_EQ (parameter ("trim").getText (0.0f, 8), juce::String ("-24.0 dB"));
    EXPECT_EQ (parameter ("center").getText (1.0f, 8), juce::String ("2.0 kHz"));
}

TEST_F (ProcessorParameters, LeadingNumberWithKiloForCenterAndClamping)
{

    struct Case { const char* id; const char* text; float expected; };
    // The leading number counts and the unit after it is ignored, except for a k in either case
    // after center's number, which multiplies by 1000. The 99 for delay lies above the range and
    // stops at 20.
    const Case cases[] = {
        { "center", "1.2k", 1200.0f },
        { "center", "1.2 KHZ", 1200.0f },
        { "center", "500 Hz", 500.0f },
        { "center", "loud", 40.0f },     // no number reads 0, clamped to the bottom
        { "delay", "3.5 ms", 3.5f },
        { "delay", "99", 20.0f },
        { "trim", "-6 dB", -6.0f },
        { "rotate", "45", 45.0f },
    };

    for (const auto& c : cases)
    {
        auto& param = parameter (c.id);
        // The answer is normalised, so it goes back through the range before it is compared; the
        // tolerance covers rounding on that round trip.
        const auto normalised = param.getValueForText (c.text);
        EXPECT_NEAR (param.convertFrom0to1 (normalised), c.expected, 1.0e-3f) << c.id << " '" << c.text << "'";
    }
}

TEST_F (ProcessorParameters, NonFiniteTextReadsAsZero)
{

    for (const auto* text : { "nan", "NaN", "inf", "-inf", "infinity" })
    {
        // A NaN result would fail here as well, because NaN equals nothing, not even itself.
        EXPECT_EQ (DovaParams::numberFromText (text), 0.0f) << text;

        for (const auto* id : DovaParams::ids)
        {
            auto& param = parameter (id);
            const auto normalised = param.getValueForText (text);
            EXPECT_TRUE (std::isfinite (normalised)) << id << " '" << text << "'";
        }

        // Zero clamped into each range.
        EXPECT_EQ (parameter ("center").convertFrom0to1 (parameter ("center").getValueForText (text)), 40.0f);
        // Zero lies inside trim's -24 to 12 and stays as it is, while center has to lift it to 40.
        EXPECT_EQ (parameter ("trim").convertFrom0to1 (parameter ("trim").getValueForText (text)), 0.0f);
    }
}

TEST_F (ProcessorParameters, OverlongNumbersInHostTextReadAsZero)
{
    auto& center = parameter ("center");

    // A row without hz is refused text: value_or then supplies the 0 that the reader returns, or
    // the 40 that center makes of it.
    for (const auto& n : numberTexts)
    {
        EXPECT_EQ (DovaParams::numberFromText (n.text), n.hz.value_or (0.0f)) << n.text;
        // Zero is clamped to the bottom of the range.
        EXPECT_NEAR (center.convertFrom0to1 (center.getValueForText (n.text)), n.hz.value_or (40.0f), 1.0e-2f) << n.text;
    }

    // A number beyond the float range is no float either.
    EXPECT_EQ (DovaParams::numberFromText ("1e300"), 0.0f);
    // Short enough to pass the limits on digits, but beyond the largest float, about 3.4e38, so
    // the size of the result has to be checked as well.
    EXPECT_EQ (DovaParams::numberFromText ("-1e39"), 0.0f);

    // A number other than zero means on, whatever its sign, and words match in either case. Text
    // without a number means off. So do the last two rows: their integer parts have more than 18
    // digits, so they are refused although they are far from zero.
    const struct
    {
        const char* text;
        bool on;
    } switches[] = {
        { "on", true },
        { "Yes", true },
        { "TRUE", true },
        { "off", false },
        { "No", false },
        { "false", false },
        { "1", true },
        { "-1", true },
        { "0", false },
        { "abc", false },
        // The framework's int reader negates the smallest int on the way (undefined) ...
        { "-2147483648", true },
        // ... and wraps this one to 0.
        { "4294967296", true },
        { "99999999999999999999", false },
        { "-9223372036854775808", false },
    };

    for (const auto* id : { DovaParams::polarity, DovaParams::bypass })
        for (const auto& s : switches)
            EXPECT_EQ (parameter (id).getValueForText (s.text), s.on ? 1.0f : 0.0f) << id << " '" << s.text << "'";
}

TEST_F (ProcessorParameters, IdsNamesRangesDefaultsInOrder)
{
    const auto& params = processor.getParameters();
    // The loop below indexes by numParameters, so a different count has to end the test here.
    ASSERT_EQ (params.size(), DovaParams::numParameters);

    struct Expect { const char* id; const char* name; float start, end, def; const char* label; };
    // Row i is compared with parameter i, so moving a parameter fails the test even if its own
    // facts are unchanged.
    const Expect expected[] = {
        { "polarity", "Polarity", 0.0f, 1.0f, 0.0f, "" },
        { "delay", "Delay", 0.0f, 20.0f, 0.0f, "ms" },
        { "fine", "Fine", 0.0f, 1.0f, 0.0f, "smp" },
        { "rotate", "Rotate", 0.0f, 180.0f, 0.0f, "deg" },
        { "center", "Center", 40.0f, 2000.0f, 120.0f, "Hz" },
        { "trim", "Trim", -24.0f, 12.0f, 0.0f, "dB" },
        { "bypass", "Bypass", 0.0f, 1.0f, 0.0f, "" },
    };

    for (int i = 0; i < DovaParams::numParameters; ++i)
    {
        // The base type that the processor hands out has neither the ID nor the range, hence the
        // cast.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& e = expected[i];
        EXPECT_EQ (p->getParameterID(), juce::String (e.id));
        EXPECT_EQ (p->getName (64), juce::String (e.name));
        EXPECT_EQ (p->getLabel(), juce::String (e.label));
        EXPECT_EQ (p->getNormalisableRange().start, e.start) << e.id;
        EXPECT_EQ (p->getNormalisableRange().end, e.end) << e.id;
        // The default is kept normalised and comes back through the range, where rounding can move
        // it by a few float steps; EXPECT_FLOAT_EQ allows four.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.def) << e.id;
        // An interval of 1 snaps the two switches to 0 or 1; 0 leaves the others continuous.
        EXPECT_EQ (p->getNormalisableRange().interval, (juce::String (e.id) == "polarity" || juce::String (e.id) == "bypass") ? 1.0f : 0.0f);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
    }

    // The skews put 2 ms and the geometric mean of 40 Hz and 2 kHz at mid-travel.
    EXPECT_NEAR (parameter ("delay").convertFrom0to1 (0.5f), 2.0f, 1.0e-4f);
    // The square root of 40 * 2000 = 80000 is about 282.84.
    EXPECT_NEAR (parameter ("center").convertFrom0to1 (0.5f), 282.84f, 0.01f);
    EXPECT_EQ (processor.getBypassParameter(), processor.apvts.getParameter ("bypass"));
}

TEST (DisplayTexts, Tables)
{
    struct Case { juce::String actual; const char* expected; };
    // The distances fit sound at 343 m/s: 1 ms is 34.3 cm, or 34.3 / 2.54 = 13.5 in, and 3 ms is
    // 1.029 m, shown in metres and feet. Correlation is held to -1..1, so 1.3 shows as +1.00. The
    // limit given to figure applies to the magnitude, so -9.96 becomes -10.
    const Case cases[] = {
        { DovaParams::correlationText (0.004f), "0.00" },
        { DovaParams::correlationText (0.5f), "+0.50" },
        { DovaParams::correlationText (-0.07f), "-0.07" },
        { DovaParams::correlationText (1.3f), "+1.00" },
        { DovaParams::correlationText (-1.0f), "-1.00" },
        { DovaParams::correlationText (-0.004f), "0.00" },
        { DovaParams::distanceText (0.0), "0.0 CM / 0.0 IN" },
        { DovaParams::distanceText (1.0), "34.3 CM / 13.5 IN" },
        { DovaParams::distanceText (3.0), "1.0 M / 3.4 FT" },
        { DovaParams::hzText (60.0), "60 HZ" },
        { DovaParams::hzText (1500.0), "1.5 KHZ" },
        { DovaParams::hzText (120.5), "120 HZ" },
        { DovaParams::hzText (999.5), "1.0 KHZ" },
        { DovaParams::samplesText (99.94), "99.9 SMP" },
        { DovaParams::samplesText (99.96), "100 SMP" },
        { DovaParams::samplesText (441.0), "441 SMP" },
        { DovaParams::samplesText (100.5), "100 SMP" },   // whole numbers: halves to even
        { DovaParams::samplesText (101.5), "102 SMP" },
        { DovaParams::degreesText (9.94), "9.9 DEG" },
        { DovaParams::degreesText (10.5), "10 DEG" },
        { DovaParams::msText (2.25), "2.3 MS" },           // one decimal: halves away from zero
        { DovaParams::msText (-0.04), "0.0 MS" },
        { DovaParams::oneDecimal (-3.25f), "-3.3" },
        { DovaParams::oneDecimal (-0.01f), "0.0" },
        { DovaParams::oneDecimal (0.25f), "0.3" },
        { DovaParams::signedDb (0.04f), "0.0 DB" },
        { DovaParams::signedDb (0.05f), "+0.1 DB" },
        { DovaParams::signedDb (-6.0f), "-6.0 DB" },
        { DovaParams::figure (-9.96, 10.0), "-10" },
        { DovaParams::figure (-9.94, 10.0), "-9.9" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, juce::String (c.expected));
}

// Where a figure turns from tenths to whole numbers, the float a knob holds must be read the same
// way by the text and by the step the knob's arrow keys take: 9.95 is "10", never "10.0".
TEST (DisplayTexts, TenthsTurnToWholeNumbersWhereTheyWouldRoundToTheLimit)
{
    const auto figure = [] (double v)
    { return DovaParams::figure (v, 10.0); };
    const auto figureStep = [] (double v)
    { return DovaParams::figureStep (v, 10.0); };
    // The limit has to match the point where samplesText turns to whole numbers, which is 100 and
    // not 10.
    const auto samplesStep = [] (double v)
    { return DovaParams::figureStep (v, 100.0); };

    struct Case
    {
        std::function<juce::String (double)> text;
        std::function<double (double)> step;
        float from, to; // every float between, as a parameter holds it
        // The nearest floats lie just below the decimal half: 9.95f is about 9.9499998 and 99.95f
        // about 99.949997. Rounding the exact value would leave them in tenths, yet the whole
        // number is expected.
        float atHalf;
        const char* whole; // the text at the half
        const char* neverShown;
    };
    const Case cases[] = {
        { DovaParams::degreesText, DovaParams::degreesStep, 9.9f, 10.0f, 9.95f, "10 DEG", "10.0 DEG" },
        { DovaParams::samplesText, samplesStep, 99.9f, 100.0f, 99.95f, "100 SMP", "100.0 SMP" },
        { figure, figureStep, -10.0f, -9.9f, -9.95f, "-10", "-10.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.whole);
        EXPECT_EQ (c.text ((double) c.atHalf), juce::String (c.whole));
        EXPECT_EQ (c.step ((double) c.atHalf), 1.0);

        // The target lies beyond c.to so that v can step past it. With c.to itself as the target,
        // nextafter would return c.to for ever and the loop would not end.
        for (auto v = c.from; v <= c.to; v = std::nextafter (v, c.to + 1.0f))
        {
            const auto text = c.text ((double) v);
            // ASSERT stops at the first bad value; the first row alone walks through about 100,000
            // floats.
            ASSERT_NE (text, juce::String (c.neverShown)) << juce::String (v, 9);
            // A decimal point must go with a step below 1 and a whole number with a step of at
            // least 1, or an arrow key would move the value by less than the text can show.
            ASSERT_EQ (text.containsChar ('.'), c.step ((double) v) < 1.0) << text << " at " << juce::String (v, 9);
        }
    }
}
