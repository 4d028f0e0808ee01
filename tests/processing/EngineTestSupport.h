#pragma once

#include "PhaseEngine.h"
#include "support/AudioBuffers.h"

#include <algorithm>
#include <cmath>
#include <functional>

/** Small helpers shared by the engine, meter and hit-scope tests. */
namespace enginetest
{
using testaudio::fillNoise;
using testaudio::identical;

/** Settings for the block that starts at a given sample of the run. */
using SettingsAt = std::function<DovaSettings (int startSample)>;

/** Runs main through the engine in host blocks of blockSize samples, the reference (when given)
        at the same positions, with the settings each block start asks for. */
inline void run (PhaseEngine& engine,
    juce::AudioBuffer<float>& main,
    const juce::AudioBuffer<float>* reference,
    const SettingsAt& settingsAt,
    int blockSize,
    int from = 0,
    int to = -1)
{
    if (to < 0)
        to = main.getNumSamples();

    for (int start = from; start < to; start += blockSize)
    {
        const auto n = std::min (blockSize, to - start);
        juce::AudioBuffer<float> view (main.getArrayOfWritePointers(), main.getNumChannels(), start, n);

        if (reference != nullptr)
        {
            juce::AudioBuffer<float> refView (const_cast<float* const*> (reference->getArrayOfReadPointers()),
                reference->getNumChannels(),
                start,
                n);
            engine.process (view, &refView, PhaseEngine::ReferenceBus::sidechain, settingsAt (start));
        }
        else
        {
            engine.process (view, nullptr, PhaseEngine::ReferenceBus::none, settingsAt (start));
        }
    }
}

inline SettingsAt always (DovaSettings s)
{
    return [s] (int)
    { return s; };
}

inline void fillSine (juce::AudioBuffer<float>& buffer, double fs, double hz, float amplitude, double phase = 0.0)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / fs + phase));
}

/** The largest step between neighbouring samples of one channel in [from, to): a click shows here. */
inline float largestJump (const juce::AudioBuffer<float>& buffer, int channel, int from = 1, int to = -1)
{
    if (to < 0)
        to = buffer.getNumSamples();

    float jump = 0.0f;
    for (int i = std::max (from, 1); i < to; ++i)
        jump = std::max (jump, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));
    return jump;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}
} // namespace enginetest
