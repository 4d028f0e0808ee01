#pragma once

#include "DovaSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The signal chain: lines the track up with its reference, in place, one block at a time. */
class PhaseEngine
{
public:
    /** Where the reference came from. */
    enum class ReferenceBus : int
    {
        none = 0,
        sidechain = 1
    };

    PhaseEngine() = default;

    /** Sizes every buffer for the rate, largest block and channel count (1 or 2), then resets. */
    void prepare (double sampleRate, int maxBlock, int numChannels);

    /** Clears the signal state; the next block starts settled at its settings. */
    void reset();

    /** Processes buffer in place; reference, when not null, holds the reference at the same positions. */
    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* reference,
                  ReferenceBus bus, const DovaSettings& settings);

    /** The delay in samples the settings ask for, on a grid of 1/1024 sample. */
    static double delaySamples (double sampleRate, float delayMs, float fine);

private:
    double sampleRate = 48000.0;
    int numChannels = 2;
    int maxBlock = 512;
    bool prepared = false;
};
