#include "Parameters.h"

#include "BoundedNumbers.h"

#include <cmath>
#include <limits>

const std::array<const char*, DovaParams::numParameters> DovaParams::ids {
    DovaParams::polarity, DovaParams::delay, DovaParams::fine, DovaParams::rotate,
    DovaParams::center, DovaParams::trim, DovaParams::bypass
};

namespace
{
    // Halves away from zero, in single precision; never signed zero.
    float roundedToTenth (float x)
    {
        const auto r = std::round (x * 10.0f) / 10.0f;
        return r == 0.0f ? 0.0f : r;
    }

    juce::String integerText (double x)
    {
        if (! std::isfinite (x))
            return "0";

        // roundToInt sends halves to the even neighbour, which the whole-number texts rely on.
        return juce::String (juce::roundToInt (x));
    }

    // Degrees show one decimal below ten and whole numbers from ten.
    constexpr double degreesWhole = 10.0;

    juce::String plusIfPositive (float x)
    {
        return roundedToTenth (x) > 0.0f ? "+" : "";
    }

    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name,
                                                          juce::NormalisableRange<float> range,
                                                          float defaultValue, const char* label,
                                                          juce::String (*toText) (float),
                                                          float (*fromText) (const juce::String&))
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel (label)
                              .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                              .withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range,
                                                            defaultValue, attributes);
    }

    // The framework's own texts; only the reading of host text is ours.
    std::unique_ptr<juce::AudioParameterBool> makeSwitch (const char* id, const char* name)
    {
        const auto attributes = juce::AudioParameterBoolAttributes()
                                    .withValueFromStringFunction ([] (const juce::String& t) { return DovaParams::switchFromText (t); });

        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, false, attributes);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout DovaParams::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeSwitch (polarity, "Polarity"));
    layout.add (makeFloat (delay, "Delay", { 0.0f, 20.0f, 0.0f, delaySkew }, 0.0f, "ms",
                           delayValueText, numberFromText));
    layout.add (makeFloat (fine, "Fine", { 0.0f, 1.0f, 0.0f, 1.0f }, 0.0f, "smp",
                           fineValueText, numberFromText));
    layout.add (makeFloat (rotate, "Rotate", { 0.0f, 180.0f, 0.0f, 1.0f }, 0.0f, "deg",
                           rotateValueText, numberFromText));
    layout.add (makeFloat (center, "Center", { 40.0f, 2000.0f, 0.0f, centerSkew }, defaultCenterHz, "Hz",
                           centerValueText, centerFromText));
    layout.add (makeFloat (trim, "Trim", { -24.0f, 12.0f, 0.0f, 1.0f }, 0.0f, "dB",
                           trimValueText, numberFromText));
    layout.add (makeSwitch (bypass, "Bypass"));

    return layout;
}

juce::String DovaParams::delayValueText (float ms)        { return oneDecimal (ms) + " ms"; }
juce::String DovaParams::fineValueText (float samples)    { return oneDecimal (samples) + " smp"; }
juce::String DovaParams::rotateValueText (float degrees)  { return figure (degrees, 10.0) + " deg"; }
juce::String DovaParams::trimValueText (float dB)         { return plusIfPositive (dB) + oneDecimal (dB) + " dB"; }

juce::String DovaParams::centerValueText (float hz)
{
    if (hz < 999.5f)
        return integerText (hz) + " Hz";

    return oneDecimal (hz / 1000.0f) + " kHz";
}

float DovaParams::numberFromText (const juce::String& text)
{
    // The framework reads "nan" and "inf" as such, and its clamp lets NaN through. A double beyond
    // the float range is checked before narrowing, which would be undefined.
    const auto value = orvane::numbers::readDouble (text).value_or (0.0);
    return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max() ? (float) value : 0.0f;
}

bool DovaParams::switchFromText (const juce::String& text)
{
    // The framework's words, translated as the framework translates them.
    const auto lower = text.toLowerCase();

    for (const auto& word : { TRANS ("on"), TRANS ("yes"), TRANS ("true") })
        if (lower == word)
            return true;

    for (const auto& word : { TRANS ("off"), TRANS ("no"), TRANS ("false") })
        if (lower == word)
            return false;

    // Read as a 64-bit number: the framework's int reader wraps long ones, and negating the
    // smallest int on the way is undefined.
    return orvane::numbers::readInteger (text).value_or (0) != 0;
}

float DovaParams::centerFromText (const juce::String& text)
{
    const auto value = numberFromText (text);
    return text.containsIgnoreCase ("k") ? value * 1000.0f : value;
}

juce::String DovaParams::oneDecimal (float x)
{
    if (! std::isfinite (x))
        return "0.0";

    return juce::String (static_cast<double> (roundedToTenth (x)), 1);
}

juce::String DovaParams::figure (double value, double limit)
{
    if (figureStep (value, limit) < 1.0)
        return oneDecimal (static_cast<float> (value));

    return integerText (value);
}

juce::String DovaParams::signedDb (float dB)      { return plusIfPositive (dB) + oneDecimal (dB) + " DB"; }
juce::String DovaParams::msText (double ms)       { return oneDecimal (static_cast<float> (ms)) + " MS"; }
juce::String DovaParams::samplesText (double s)   { return figure (s, 100.0) + " SMP"; }
juce::String DovaParams::degreesText (double deg) { return figure (deg, degreesWhole) + " DEG"; }

juce::String DovaParams::hzText (double hz)
{
    if (hzStep (hz) == 1.0)
        return integerText (hz) + " HZ";

    return oneDecimal (static_cast<float> (hz / 1000.0)) + " KHZ";
}

juce::String DovaParams::distanceText (double ms)
{
    // How far sound travels in that time at 343 m/s.
    const auto m = ms * 0.001 * 343.0;

    if (m < 0.9995)
    {
        const auto cm = m * 100.0;
        return figure (cm, 100.0) + " CM / " + figure (cm / 2.54, 100.0) + " IN";
    }

    return oneDecimal (static_cast<float> (m)) + " M / " + oneDecimal (static_cast<float> (m / 0.3048)) + " FT";
}

juce::String DovaParams::correlationText (float c)
{
    if (! std::isfinite (c))
        return "0.00";

    const auto n = juce::roundToInt (std::min (std::abs (c), 1.0f) * 100.0f);

    if (n == 0)
        return "0.00";

    return juce::String (c > 0.0f ? "+" : "-") + juce::String (n / 100) + "."
         + juce::String (n % 100).paddedLeft ('0', 2);
}

double DovaParams::oneDecimalStep (double) { return 0.1; }

double DovaParams::figureStep (double value, double limit)
{
    // Tenths while the value's tenths, rounded as they are printed (in single precision), stay below
    // the limit; whole numbers from there on. Testing the double against limit - 0.05 would disagree
    // with that rounding at the limit (9.95 as a float printed "10.0").
    if (! (std::abs (value) < limit))
        return 1.0;

    return std::abs (roundedToTenth (static_cast<float> (value))) < limit ? 0.1 : 1.0;
}

double DovaParams::degreesStep (double deg) { return figureStep (deg, degreesWhole); }

double DovaParams::hzStep (double hz)
{
    // Whole hertz up to where they would round to 1000; kilohertz with one decimal from there.
    return hz < 999.5 ? 1.0 : 100.0;
}
