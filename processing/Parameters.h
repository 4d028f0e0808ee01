#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's seven parameters and every text shown for their values. Stateless. */
struct DovaParams
{
    /** Parameter IDs, in the processor's parameter order. They are stored in projects and presets. */
    static constexpr const char* polarity = "polarity";
    static constexpr const char* delay = "delay";
    static constexpr const char* fine = "fine";
    static constexpr const char* rotate = "rotate";
    static constexpr const char* center = "center";
    static constexpr const char* trim = "trim";
    static constexpr const char* bypass = "bypass";

    static constexpr int numParameters = 7;
    static const std::array<const char*, numParameters> ids;

    static constexpr float defaultCenterHz = 120.0f;
    static constexpr float delaySkew = 0.30102998f;
    static constexpr float centerSkew = 0.33192158f;

    /** Builds the layout the processor's parameter tree is made from. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** Host-facing value texts, as attached to the float parameters. */
    static juce::String delayValueText (float ms);
    static juce::String fineValueText (float samples);
    static juce::String rotateValueText (float degrees);
    static juce::String centerValueText (float hz);
    static juce::String trimValueText (float dB);

    /** Host text entry: the leading number; a non-finite one, one beyond the float range or one
        with more digits than any value needs reads as 0. */
    static float numberFromText (const juce::String& text);
    /** As numberFromText, times 1000 when the text holds a "k" in either case. */
    static float centerFromText (const juce::String& text);
    /** Host text entry of polarity and bypass: on, yes or true; off, no or false (ignoring case);
        otherwise a leading whole number other than 0. A number with more digits than any value
        needs reads as off. */
    static bool switchFromText (const juce::String& text);

    /** Editor readouts. */
    static juce::String oneDecimal (float x);
    static juce::String figure (double value, double limit);
    static juce::String signedDb (float dB);
    static juce::String msText (double ms);
    static juce::String samplesText (double samples);
    static juce::String distanceText (double ms);
    static juce::String degreesText (double degrees);
    static juce::String hzText (double hz);
    static juce::String correlationText (float c);

    /** The smallest change a readout shows at a value: a tenth for oneDecimal and the texts built on
        it (msText, signedDb), a tenth or one for figure and degreesText, one hertz or a tenth of a
        kilohertz for hzText. */
    static double oneDecimalStep (double value);
    static double figureStep (double value, double limit);
    static double degreesStep (double degrees);
    static double hzStep (double hz);
};
