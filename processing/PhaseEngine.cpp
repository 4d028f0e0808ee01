#include "PhaseEngine.h"

#include <cmath>

void PhaseEngine::prepare (double newSampleRate, int newMaxBlock, int newNumChannels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    numChannels = newNumChannels <= 0 ? 1 : juce::jmin (newNumChannels, 2);
    maxBlock = newMaxBlock >= 2 ? newMaxBlock : 1;
    prepared = true;
    reset();
}

void PhaseEngine::reset()
{
}

void PhaseEngine::process (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*, ReferenceBus,
                           const DovaSettings&)
{
    // The chain is not built yet: the track passes unchanged.
}

double PhaseEngine::delaySamples (double fs, float delayMs, float fine)
{
    const auto ms = juce::jlimit (0.0f, 20.0f, delayMs);
    const auto f = juce::jlimit (0.0f, 1.0f, fine);
    const auto d = static_cast<double> (f) + static_cast<double> (ms) * 0.001 * fs;
    return std::round (d * 1024.0) / 1024.0;
}
