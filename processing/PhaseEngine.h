#pragma once

#include "DovaSettings.h"
#include "HitScope.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

/** The signal chain: lines the track up with its reference, in place, one block at a time.

    Per channel: polarity, a fractional delay on two crossfaded taps, a two-section all-pass
    rotation and trim; then the SUM/NULL listen blend and the bypass crossfade. Every control
    change is ramped. Meters and hit-scope captures are published for other threads.
*/
class PhaseEngine
{
public:
    /** Where the reference came from. */
    enum class ReferenceBus : int
    {
        none = 0,
        sidechain = 1
    };

    /** What the reference is doing, as the meters report it. */
    enum class SidechainState : int
    {
        notConnected = 0,
        silent = 1,
        active = 2
    };

    /** Values the audio thread publishes; peaks are taken by exchange with zero. */
    struct Meters
    {
        std::atomic<float> inPeak[2] {};
        std::atomic<float> outPeak[2] {};
        std::atomic<float> correlation { 0.0f };
        std::atomic<float> refPeak { 0.0f };
        std::atomic<bool> correlationValid { false };
        std::atomic<int> sidechainState { (int) SidechainState::notConnected };
    };

    PhaseEngine() = default;

    /** Sizes every buffer for the rate, largest block and channel count (1 or 2), then resets. */
    void prepare (double sampleRate, int maxBlock, int numChannels);

    /** Clears the signal state; the next block starts settled at its settings. */
    void reset();

    /** Processes buffer in place; reference, when not null, holds the reference at the same positions. */
    void process (juce::AudioBuffer<float>& buffer,
        const juce::AudioBuffer<float>* reference,
        ReferenceBus bus,
        const DovaSettings& settings);

    /** The delay in samples the settings ask for, on a grid of 1/1024 sample. */
    static double delaySamples (double sampleRate, float delayMs, float fine);

    /** The all-pass corner that rotates the centre frequency by rotateDeg degrees; 0 for no rotation. */
    static double cornerFor (double sampleRate, float rotateDeg, float centerHz);

    /** The phase in degrees of the two all-pass sections at a frequency, for a corner. */
    static double pairPhaseDeg (double sampleRate, double corner, double frequency);

    /** Hands a corner to both all-pass sections; anything not above 0 parks them near Nyquist. */
    void setCorner (double corner);

    /** The largest delay the taps accept, in samples: 20 ms plus one sample. */
    double getMaxDelaySamples() const noexcept { return maxDelaySamples; }

    /** Levels, correlation and reference state for the editor. */
    Meters meters;
    /** Captures of the processed track and the reference around each transient. */
    HitScope hitScope;

private:
    struct Tap
    {
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran> line;
        double delay = 0.0;
    };

    /** std::tan that remembers its last argument: while one control ramps, the other one's tan stays. */
    struct RememberedTan
    {
        double operator() (double x) noexcept;

        std::uint64_t argumentBits = ~std::uint64_t {};
        double value = 0.0;
    };

    /** Where the reference comes from for one chunk, and the listen mode it allows. */
    struct ChunkReference
    {
        const float* left = nullptr;
        const float* right = nullptr;
        int requestedMode = 0;

        bool isUsed() const noexcept { return left != nullptr; }
    };

    /** How a sample's delayed value comes from the taps. */
    enum class TapMix : std::uint8_t
    {
        heard, // the heard tap alone
        crossfade, // from the heard tap towards the other one
        direct // the heard tap is at zero delay: the input itself, past the interpolator
    };

    /** What the controls do to each sample of a stretch of a chunk, worked out before the signal passes. */
    struct Plan;

    using Linear = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Multiplicative = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    static double cornerFor (double sampleRate, float rotateDeg, float centerHz, RememberedTan& centreTan, RememberedTan& quarterTan);

    void runBlock (juce::AudioBuffer<float>& chunk,
        const juce::AudioBuffer<float>* reference,
        int offset,
        ReferenceBus bus,
        const DovaSettings& settings);

    // The stages of runBlock, in the order the signal meets them. planTaps and planRotation
    // return true when their part of the plan holds still over the whole stretch.
    double setTargets (const DovaSettings& settings);
    void snapToTargets (double targetDelay, int requestedMode);
    void inputStage (float* const* channelData, int channels, int n);
    void planStage (Plan& plan, int length, double targetDelay, int requestedMode);
    bool planTaps (Plan& plan, int length, double targetDelay);
    bool planRotation (Plan& plan, int length);
    void planListen (Plan& plan, int length, int requestedMode);
    void chainStage (const Plan& plan, float* const* channelData, int channels, int from, int length);
    float delayTap (Tap& heard, Tap& other, TapMix mix, float fade, int channel, float x) noexcept;
    float rotate (bool rotated, int channel, float y) noexcept;
    void measureStage (Plan& plan, const float* const* channelData, int channels, int from, int length, const ChunkReference& ref, float& chunkRefPeak);
    void listenStage (const Plan& plan, float* const* channelData, int channels, int from, int length);
    void publishReferenceState (const ChunkReference& ref, float chunkRefPeak);
    void bypassStage (float* const* channelData, int channels, int n);
    void outputPeakStage (const float* const* channelData, int channels, int n);

    void advanceFrameClock (int length);
    void meterFrameEnded();

    double sampleRate = 48000.0;
    int numChannels = 2;
    int maxBlock = 512;
    std::array<Tap, 2> taps;
    int activeTap = 0;
    bool crossfading = false;
    int crossfadePos = 0;
    int crossfadeLen = 1;
    double maxDelaySamples = 960.0;
    Linear polarityGain;
    std::array<juce::dsp::FirstOrderTPTFilter<float>, 2> allpass;
    Linear rotateDeg;
    Multiplicative centerHz;
    RememberedTan centreTan, quarterTan;
    double currentCorner = 0.0;
    bool rotationActive = false;
    Linear trimGain;
    Linear wet;
    Linear listenMix;
    int listenEngaged = 0;
    juce::AudioBuffer<float> dry;

    static constexpr int maxFrames = 256;
    double corrRing[3][maxFrames] {};
    int ringLength = 1;
    int ringIndex = 0;
    int frameCount = 0;
    double accCross = 0.0, accOut = 0.0, accRef = 0.0;
    bool frameHasData = false;
    std::int64_t samplesSinceReference = 0;

    bool needsSnap = true;
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE (PhaseEngine)
};
