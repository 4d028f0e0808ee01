#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <vector>

/** Captures the processed track and the reference around each transient of the track.

    The audio thread writes captures; any other thread may take them through readTrace, guarded
    by a sequence counter that is odd while a capture is being written.
*/
class HitScope
{
public:
    static constexpr int numColumns = 256;

    /** One capture: per column minimum and maximum of the processed and reference mono, and their peaks. */
    struct Trace
    {
        float minOut[numColumns] {};
        float maxOut[numColumns] {};
        float minRef[numColumns] {};
        float maxRef[numColumns] {};
        float peakOut = 0.0f;
        float peakRef = 0.0f;
    };

    HitScope() = default;

    /** Sizes the rings and envelopes for the rate and clears the history; not on the audio thread. */
    void prepare (double sampleRate);

    /** Clears the history and envelopes; the published capture and its counter stay. */
    void reset();

    /** Feeds one sample: the unprocessed track (trigger), the processed track and the reference. */
    void push (float inMono, float outMono, float refMono);

    /** Feeds n samples at once; captures and their timing are exactly those of n single pushes. */
    void push (const float* inMono, const float* outMono, const float* refMono, int n);

    /** Copies the last capture when it is complete and newer than lastAccepted, then remembers its number.
        Returns false, leaving destination alone, when there is nothing new or a capture was being written.
    */
    bool readTrace (Trace& destination, int& lastAccepted) const;

    /** The capture counter: 0 before the first capture, odd while one is written, +2 per capture. */
    int getSequence() const noexcept { return sequence.load (std::memory_order_acquire); }

    /** Samples of the window before the trigger, the trigger sample included. */
    int getPreSamples() const noexcept { return preSamples; }
    /** Samples of the window after the trigger sample. */
    int getPostSamples() const noexcept { return postSamples; }
    /** Samples the history rings hold, a power of two. */
    int getRingSize() const noexcept { return mask + 1; }
    /** Fewest samples from one trigger to the next. */
    std::int64_t getHoldoff() const noexcept { return holdoff; }

private:
    /** The published capture, field for field as Trace, in atomics so that readers never race the writer. */
    struct SharedTrace
    {
        std::atomic<float> minOut[numColumns] {};
        std::atomic<float> maxOut[numColumns] {};
        std::atomic<float> minRef[numColumns] {};
        std::atomic<float> maxRef[numColumns] {};
        std::atomic<float> peakOut { 0.0f };
        std::atomic<float> peakRef { 0.0f };
    };

    void capture();
    void writeRings (const float* outMono, const float* refMono, int n) noexcept;

    double sampleRate = 48000.0;
    int preSamples = 0;
    int postSamples = 0;
    int mask = 0;
    int writeIndex = 0;
    int countdown = 0;
    std::int64_t holdoff = 0;
    std::int64_t sinceTrigger = 0;
    std::vector<float> outRing, refRing;
    juce::dsp::BallisticsFilter<float> fastEnv, slowEnv;
    SharedTrace trace;
    std::atomic<int> sequence { 0 };

    JUCE_DECLARE_NON_COPYABLE (HitScope)
};
