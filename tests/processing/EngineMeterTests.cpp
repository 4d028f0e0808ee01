/*
 * Checks the readings the engine publishes while it processes: correlation and its validity, the
 * state of the reference input, the peaks, and one hit capture. Each test prepares the fixture,
 * shapes the track and reference buffers, processes them in one or more ranges and then reads the
 * meters. The engine carries its frames and silence count from one call to the next, so split
 * ranges must follow on from each other. Many expectations sit on the exact sample where a reading
 * changes.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
using State = PhaseEngine::SidechainState;

int stateOf (const PhaseEngine& engine)
{
    return engine.meters.sidechainState.load();
}

/** An engine with a track and a reference of the same length. */
class MeteredEngine : public testing::Test
{
protected:
    // Loops call this once per case to start over. The buffers are cleared because setSize does
    // not promise silent contents, and the reference keeps two channels even when the track is
    // mono.
    void prepare (double fs, int samples, int channels = 2)
    {
        sampleRate = fs;
        engine.prepare (fs, 512, channels);
        track.setSize (channels, samples);
        reference.setSize (2, samples);
        track.clear();
        reference.clear();
    }

    // The default range covers the whole track; explicit ranges let a test stop one sample before
    // an event.
    void process (const DovaSettings& s = {}, int from = 0, int to = -1)
    {
        run (engine, track, &reference, always (s), 512, from, to);
    }

    PhaseEngine engine;
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> track, reference;
};
} // namespace

TEST_F (MeteredEngine, IdenticalSignalsCorrelateFromTheFirstFrame)
{
    for (const auto fs : { 44100.0, 48000.0, 96000.0 })
    {
        for (const bool flipped : { false, true })
        {
            prepare (fs, 4096);
            fillSine (track, fs, 997.0, 1.0f);
            fillSine (reference, fs, 997.0, 1.0f);

            DovaSettings s;
            s.polarity = flipped;
            // A frame is 1024 samples, so this stops one short and the single sample of the next
            // call closes the frame. The flipped polarity is set from the first sample, and the
            // first frame must already read -1 with no trace of a ramp.
            process (s, 0, 1023);
            EXPECT_FALSE (engine.meters.correlationValid.load()) << "no frame closed yet";

            process (s, 1023, 1024);
            EXPECT_TRUE (engine.meters.correlationValid.load()) << fs;
            EXPECT_NEAR (engine.meters.correlation.load(), flipped ? -1.0f : 1.0f, 1.0e-6f) << fs;

            process (s, 1024, 4096);
            EXPECT_NEAR (engine.meters.correlation.load(), flipped ? -1.0f : 1.0f, 1.0e-6f) << fs;
        }
    }
}

TEST_F (MeteredEngine, ValidityNeedsEnergyAboveTheFloorOnBothSides)
{
    // Two separate thresholds are at work. The correlation floor lies between -95 and -80 dBFS,
    // below the level that counts as sound for the state, so a reference at -80 dBFS gives a valid
    // correlation and still reads as silent. The state looks at the reference alone, which is why
    // a silent track can go with an active one.
    const struct
    {
        const char* what;
        float trackLevel;
        float refLevel;
        bool valid;
        int state;
    } cases[] = {
        { "reference at -80 dBFS", 1.0f, 1.0e-4f, true, (int) State::silent },
        { "reference at -95 dBFS", 1.0f, 1.78e-5f, false, (int) State::silent },
        { "digital silence in the reference", 1.0f, 0.0f, false, (int) State::silent },
        { "silent track", 0.0f, 1.0f, false, (int) State::active },
        { "both loud", 0.5f, 0.5f, true, (int) State::active },
    };

    for (const auto& c : cases)
    {
        prepare (48000.0, 96000);
        fillSine (track, 48000.0, 440.0, c.trackLevel);
        fillSine (reference, 48000.0, 440.0, c.refLevel, 0.3);
        process();

        EXPECT_EQ (engine.meters.correlationValid.load(), c.valid) << c.what;
        EXPECT_EQ (stateOf (engine), c.state) << c.what;
        if (c.valid)
        {
            // Two sines of one frequency that are 0.3 radians apart correlate at cos (0.3), about
            // 0.955, whatever their levels. The tolerance allows for a window that does not hold
            // whole cycles.
            EXPECT_NEAR (engine.meters.correlation.load(), std::cos (0.3), 1.0e-3) << c.what;
        }
    }
}

TEST_F (MeteredEngine, TheWindowHoldsRingLengthFrames)
{
    // Once the reference falls silent, the correlation stays valid until every frame of the
    // window has been replaced by a silent one.
    const struct
    {
        double fs;
        // The counts are one second of 1024-sample frames, rounded to the nearest: 48000 / 1024 is
        // 46.9, giving 47.
        int frames;
    } cases[] = { { 44100.0, 43 }, { 48000.0, 47 }, { 96000.0, 94 }, { 192000.0, 188 } };

    for (const auto& c : cases)
    {
        // 200 loud frames fill even the longest window of 188, and ending on a frame border keeps
        // any frame from mixing sound and silence.
        const int loud = 200 * 1024;
        prepare (c.fs, loud + (c.frames + 1) * 1024);
        fillSine (track, c.fs, 300.0, 0.5f);
        fillSine (reference, c.fs, 300.0, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            reference.clear (ch, loud, reference.getNumSamples() - loud);

        // At 48 kHz, 46 silent frames leave one loud frame in the window of 47, which is enough to
        // stay valid; the next call pushes it out.
        process ({}, 0, loud + (c.frames - 1) * 1024);
        EXPECT_TRUE (engine.meters.correlationValid.load()) << c.fs;
        process ({}, loud + (c.frames - 1) * 1024, loud + c.frames * 1024);
        EXPECT_FALSE (engine.meters.correlationValid.load()) << c.fs;
    }
}

TEST_F (MeteredEngine, SidechainStateFollowsFourSecondsOfSilence)
{
    // The sound comes last in its block, or with quiet samples after it in the same block.
    for (const auto& [fs, quietAfter] : { std::pair { 44100.0, 0 }, { 48000.0, 0 }, { 48000.0, 37 }, { 44100.0, 300 } })
    {
        const auto silence = (int) std::floor (4.0 * fs);
        // The sound sits at index 1000 and the silence follows it; the spare samples at the end
        // hold the later threshold check at 1001 + silence.
        prepare (fs, 1000 + silence + 10);

        process ({}, 0, 100);
        EXPECT_EQ (stateOf (engine), (int) State::silent) << "silent until the first sound after a reset";

        reference.setSample (1, 1000, 4.0e-4f); // only the right side sounds, just above the threshold
        // Silence must be counted from the sound and not from the end of its block. With 37 quiet
        // samples after it this range ends at 1038, yet the state is still due to change at 1001 +
        // silence.
        process ({}, 100, 1001 + quietAfter);
        EXPECT_EQ (stateOf (engine), (int) State::active);

        process ({}, 1001 + quietAfter, 1001 + silence - 1);
        EXPECT_EQ (stateOf (engine), (int) State::active) << "one sample short of " << silence << ", " << quietAfter;
        // This one sample completes the count: at 48 kHz the 192000 quiet samples are indexes 1001
        // to 193000.
        process ({}, 1001 + silence - 1, 1001 + silence);
        EXPECT_EQ (stateOf (engine), (int) State::silent) << fs << ", " << quietAfter;

        // The threshold itself is not sound.
        reference.setSample (0, 1001 + silence, 3.16e-4f);
        process ({}, 1001 + silence, 1002 + silence);
        EXPECT_EQ (stateOf (engine), (int) State::silent);

        // Removing the reference reports it at once.
        juce::AudioBuffer<float> block (2, 64);
        // A new AudioBuffer is not zeroed.
        block.clear();
        engine.process (block, nullptr, PhaseEngine::ReferenceBus::none, {});
        EXPECT_EQ (stateOf (engine), (int) State::notConnected);
        EXPECT_FALSE (engine.meters.correlationValid.load());

        juce::AudioBuffer<float> noChannels (0, 64);
        engine.process (block, &noChannels, PhaseEngine::ReferenceBus::sidechain, {});
        EXPECT_EQ (stateOf (engine), (int) State::notConnected) << "a reference with no channels";
    }
}

TEST_F (MeteredEngine, PeaksAreRunningMaximaTakenByExchange)
{
    prepare (48000.0, 1024);
    track.setSample (0, 10, -0.8f);
    track.setSample (1, 20, 0.3f);
    // Non-finite samples must not reach the peaks: the expected maxima below are those of the
    // finite samples alone, with magnitudes taken from negative ones too.
    track.setSample (0, 30, std::numeric_limits<float>::quiet_NaN());
    reference.setSample (0, 40, 0.2f);
    reference.setSample (1, 50, -0.6f);
    reference.setSample (1, 60, std::numeric_limits<float>::infinity());

    DovaSettings s;
    s.trimDb = -6.0f;
    process (s);

    auto& m = engine.meters;
    // Input peaks are compared exactly because they are read before the trim. The output carries
    // the gain of -6 dB, 10^(-6/20) or about 0.501, so 0.8 becomes about 0.401. The reference has
    // one peak for both channels, the larger of 0.2 and 0.6.
    EXPECT_EQ (m.inPeak[0].exchange (0.0f), 0.8f);
    EXPECT_EQ (m.inPeak[1].exchange (0.0f), 0.3f);
    EXPECT_NEAR (m.outPeak[0].exchange (0.0f), 0.8f * std::pow (10.0f, -0.3f), 1.0e-6f);
    EXPECT_NEAR (m.outPeak[1].exchange (0.0f), 0.3f * std::pow (10.0f, -0.3f), 1.0e-6f);
    EXPECT_EQ (m.refPeak.exchange (0.0f), 0.6f);

    // Taken: the next read shows only what came since.
    track.clear();
    reference.clear();
    track.setSample (1, 5, 0.1f);
    process (s);
    // Read with load, not exchange, so the second channel's peaks are still there for the reset
    // below to clear.
    EXPECT_EQ (m.inPeak[0].load(), 0.0f);
    EXPECT_EQ (m.inPeak[1].load(), 0.1f);
    EXPECT_EQ (m.refPeak.load(), 0.0f);

    engine.reset();
    EXPECT_EQ (m.inPeak[1].load(), 0.0f);
    EXPECT_EQ (m.outPeak[1].load(), 0.0f);
    EXPECT_FALSE (m.correlationValid.load());
}

TEST_F (MeteredEngine, AMonoEngineLeavesTheSecondChannelAtZero)
{
    prepare (48000.0, 512, 1);
    fillNoise (track, 3);
    fillNoise (reference, 4);
    process();

    // Proves that the noise was metered, so the zeros that follow mean an untouched channel and
    // not a silent run.
    EXPECT_GT (engine.meters.inPeak[0].load(), 0.5f);
    EXPECT_EQ (engine.meters.inPeak[1].load(), 0.0f);
    EXPECT_EQ (engine.meters.outPeak[1].load(), 0.0f);
}

TEST_F (MeteredEngine, CorrelationIgnoresTheListenBlendAndBypass)
{
    // The meter compares the processed track with the reference, whatever is being listened to.
    for (const auto mode : { ListenMode::off, ListenMode::sum, ListenMode::nullTest })
    {
        prepare (48000.0, 8192);
        fillSine (track, 48000.0, 200.0, 0.7f);
        fillSine (reference, 48000.0, 200.0, 0.7f);

        DovaSettings s;
        // Inverting the polarity tells the two signals apart: the processed track correlates at -1
        // with the reference, while the untouched track would give +1. Bypass is on only in the
        // pass with listening off, so each pass tries one override.
        s.polarity = true;
        s.listenMode = (int) mode;
        s.bypass = mode == ListenMode::off;
        process (s);

        EXPECT_TRUE (engine.meters.correlationValid.load());
        EXPECT_NEAR (engine.meters.correlation.load(), -1.0f, 1.0e-6f) << (int) mode;
    }
}

TEST_F (MeteredEngine, AHugeFiniteReferenceKeepsTheCorrelationAndCaptureFinite)
{
    prepare (48000.0, 8192);
    fillSine (track, 48000.0, 997.0, 1.0f);
    fillSine (reference, 48000.0, 997.0, 1.0f);

    // The track starts late enough that its onset's capture holds the huge reference samples.
    const int onset = 1950;
    for (int c = 0; c < 2; ++c)
        track.clear (c, 0, onset);

    // Near the float limit on both channels: an unbounded mono sum would be infinite.
    for (int i = 2000; i < 2100; ++i)
        for (int c = 0; c < 2; ++c)
            reference.setSample (c, i, 3.0e38f);

    process();

    EXPECT_TRUE (std::isfinite (engine.meters.correlation.load()));
    EXPECT_GE (engine.meters.correlation.load(), -1.0f);
    EXPECT_LE (engine.meters.correlation.load(), 1.0f);

    HitScope::Trace trace;
    int lastAccepted = 0;
    // An assertion, because the trace holds nothing to check when no capture was read.
    ASSERT_TRUE (engine.hitScope.readTrace (trace, lastAccepted)) << "the track's onset is captured";
    // The square of 1.0e15 is 1.0e30, which still fits a float, whereas the square of 3.0e38 would
    // overflow.
    EXPECT_EQ (trace.peakRef, 1.0e15f) << "the reference is bounded before it is captured";
}
