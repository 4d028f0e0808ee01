#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

/** Buffer helpers shared by the processing tests and the hosted-plug-in test. */
namespace testaudio
{
/** Fills every channel with uniform noise in -amplitude..amplitude, the same for the same seed. */
inline void fillNoise (juce::AudioBuffer<float>& buffer, int seed, float amplitude = 1.0f)
{
    juce::Random random (seed);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
}

/** True when the first channels of a and b hold the same bit patterns over a's length. */
inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace testaudio
