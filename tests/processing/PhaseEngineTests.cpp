/*
 * Runs the phase engine over known signals and compares the output with a bit-exact copy, a closed
 * formula or a second engine that must behave the same. Audio is processed in place, so a test
 * copies the input first if it needs it later. The run helper feeds the buffer in host blocks and
 * asks a function of the block's start sample for the settings, so changes land on block
 * boundaries. The first block after prepare or reset starts settled, while later changes go
 * through ramps and crossfades; several tests therefore prepare again before each run.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace enginetest;

namespace
{
constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

// Leaves the other settings at their defaults, which pass audio bit for bit, so the delay alone
// shapes the output.
DovaSettings withDelay (float ms, float fine = 0.0f)
{
    DovaSettings s;
    s.delayMs = ms;
    s.fine = fine;
    return s;
}

// Puts the same impulse into each channel over silence, so the output is the engine's impulse
// response starting at position.
juce::AudioBuffer<float> impulse (int channels, int length, int position, float amplitude = 1.0f)
{
    juce::AudioBuffer<float> b (channels, length);
    b.clear();
    for (int c = 0; c < channels; ++c)
        b.setSample (c, position, amplitude);
    return b;
}

/** Every stage at work: polarity, delay with fine, rotation, trim and the sum blend from the start,
    then a new delay (a tap crossfade) and the null blend, then a bypass fade. */
DovaSettings everyStageAt (int startSample)
{
    DovaSettings s;
    s.polarity = true;
    s.delayMs = 2.5f;
    s.fine = 0.3f;
    s.rotateDeg = 90.0f;
    s.centerHz = 300.0f;
    s.trimDb = -4.0f;
    s.listenMode = (int) ListenMode::sum;

    // With host blocks of 300 the first start at or past 2000 is 2100. At 48 kHz the tap crossfade
    // then ends at 3060, and the move from sum to null, two ramps of 960, at 4020. Both are over
    // before the bypass at 4500, whose own fade ends at 5460, inside the 6000 samples the callers
    // use.
    if (startSample >= 2000)
    {
        s.delayMs = 4.0f;
        s.listenMode = (int) ListenMode::nullTest;
    }
    if (startSample >= 4500)
        s.bypass = true;

    return s;
}

bool sameChannel (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    // The lengths are compared first so that memcmp cannot read past the end of b. Comparing bytes
    // is stricter than ==: 0.0 and -0.0 count as different.
    return a.getNumSamples() == b.getNumSamples()
           && std::memcmp (a.getReadPointer (channelA), b.getReadPointer (channelB), sizeof (float) * (size_t) a.getNumSamples()) == 0;
}

/** A prepared engine and the rate it runs at. */
class EngineAt : public testing::Test
{
protected:
    // Calling this again gives a case a fresh start: the next block is settled at its settings,
    // with no ramp from the case before.
    void prepare (double fs, int maxBlock = 512, int channels = 2)
    {
        sampleRate = fs;
        engine.prepare (fs, maxBlock, channels);
    }

    PhaseEngine engine;
    double sampleRate = 48000.0;
};
} // namespace

TEST (EngineIdentity, DefaultsAreBitExactForEveryShape)
{
    // Each row strains a different assumption: a host block of 1000 on an engine prepared for 64,
    // blocks of one sample, or more channels in the buffer than were prepared.
    const struct
    {
        const char* what;
        int preparedChannels;
        int bufferChannels;
        int maxBlock;
        int hostBlock;
        bool withReference;
    } shapes[] = {
        { "mono", 1, 1, 512, 512, false },
        { "stereo", 2, 2, 512, 512, false },
        { "stereo with a reference", 2, 2, 512, 512, true },
        { "host blocks longer than the largest block", 2, 2, 64, 1000, false },
        { "single samples", 2, 2, 512, 1, true },
        { "extra channels beyond the prepared two", 2, 5, 512, 300, false },
        { "stereo buffer on a mono engine", 1, 2, 256, 512, false },
    };

    for (const auto fs : rates)
    {
        for (const auto& shape : shapes)
        {
            PhaseEngine engine;
            engine.prepare (fs, shape.maxBlock, shape.preparedChannels);

            juce::AudioBuffer<float> buffer (shape.bufferChannels, 3000);
            fillNoise (buffer, 11);
            const juce::AudioBuffer<float> original (buffer);
            juce::AudioBuffer<float> reference (2, 3000);
            fillNoise (reference, 12);

            // At default settings the reference must not leak into the track, so the rows with one
            // expect the same untouched output.
            run (engine, buffer, shape.withReference ? &reference : nullptr, always ({}), shape.hostBlock);

            EXPECT_TRUE (identical (buffer, original, shape.bufferChannels)) << shape.what << " at " << fs;
        }
    }
}

TEST (EngineChannels, ChannelsBeyondThePreparedOnesPassUntouchedWithEveryStageActive)
{
    // The prepared channels come out exactly as from a buffer that has only them, so the extra
    // channels neither take part in the mono sums nor get any stage; they keep their input bit for bit.
    const struct
    {
        int preparedChannels;
        int bufferChannels;
    } shapes[] = { { 2, 5 }, { 1, 2 }, { 1, 4 } };

    // A host block of 300 is longer than the prepared 256, so the engine also has to cope with
    // oversized blocks while the stages move.
    constexpr int length = 6000, hostBlock = 300, maxBlock = 256;
    juce::AudioBuffer<float> reference (2, length);
    fillNoise (reference, 61, 0.5f);

    for (const auto& shape : shapes)
    {
        juce::AudioBuffer<float> wide (shape.bufferChannels, length);
        fillNoise (wide, 62);
        const juce::AudioBuffer<float> original (wide);
        juce::AudioBuffer<float> narrow (shape.preparedChannels, length);
        for (int c = 0; c < shape.preparedChannels; ++c)
            narrow.copyFrom (c, 0, original, c, 0, length);

        // Each run needs its own engine, because delay history and ramps carry over from block to
        // block.
        PhaseEngine wideEngine, narrowEngine;
        wideEngine.prepare (48000.0, maxBlock, shape.preparedChannels);
        narrowEngine.prepare (48000.0, maxBlock, shape.preparedChannels);
        run (wideEngine, wide, &reference, everyStageAt, hostBlock);
        run (narrowEngine, narrow, &reference, everyStageAt, hostBlock);

        const auto what = juce::String (shape.bufferChannels) + " channels on an engine of " + juce::String (shape.preparedChannels);
        // Guards the checks below: an engine that did nothing at all would pass them too.
        ASSERT_FALSE (sameChannel (wide, 0, original, 0)) << what << ": the stages are at work";
        EXPECT_TRUE (identical (narrow, wide, shape.preparedChannels)) << what << ": the prepared channels";
        for (int c = shape.preparedChannels; c < shape.bufferChannels; ++c)
            EXPECT_TRUE (sameChannel (wide, c, original, c)) << what << ": channel " << c;
    }
}

TEST (EnginePrepare, ArgumentsOutOfRangeMakeTheNearestSafeEngine)
{
    // Each engine must run exactly as one prepared with the arguments it falls back to, and its
    // output must stay finite: a rate that is not a positive number runs at 48 kHz, a block size
    // below 1 at single samples, a channel count outside 1..2 at the nearest of them.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* what;
        double fs;
        int maxBlock;
        int channels;
        // The arguments that the faulty ones on the left must fall back to; a valid argument is
        // repeated unchanged.
        double asFs;
        int asMaxBlock;
        int asChannels;
    } cases[] = {
        { "rate 0", 0.0, 512, 2, 48000.0, 512, 2 },
        { "NaN rate", nan, 512, 2, 48000.0, 512, 2 },
        { "negative rate", -44100.0, 512, 2, 48000.0, 512, 2 },
        { "infinite rate", infinity, 512, 2, 48000.0, 512, 2 },
        { "block size 0", 44100.0, 0, 2, 44100.0, 1, 2 },
        { "negative block size", 44100.0, -64, 2, 44100.0, 1, 2 },
        { "no channels", 44100.0, 512, 0, 44100.0, 512, 1 },
        { "negative channel count", 44100.0, 512, -3, 44100.0, 512, 1 },
        { "six channels", 44100.0, 512, 6, 44100.0, 512, 2 },
        { "all at once", nan, 0, 0, 48000.0, 1, 1 },
    };

    constexpr int length = 6000;
    juce::AudioBuffer<float> reference (2, length);
    fillNoise (reference, 71, 0.5f);
    // Four channels are more than either fallback count of 1 or 2, so the final comparison also
    // shows which channels each engine left alone.
    juce::AudioBuffer<float> input (4, length);
    fillNoise (input, 72);

    for (const auto& c : cases)
    {
        PhaseEngine engine, expected;
        engine.prepare (c.fs, c.maxBlock, c.channels);
        expected.prepare (c.asFs, c.asMaxBlock, c.asChannels);

        // Sizes are compared before audio runs, so a fallback that reached the processing but not
        // the delay limit or the scope would show here.
        EXPECT_EQ (engine.getMaxDelaySamples(), expected.getMaxDelaySamples()) << c.what;
        EXPECT_EQ (engine.hitScope.getPreSamples(), expected.hitScope.getPreSamples()) << c.what;
        EXPECT_EQ (engine.hitScope.getRingSize(), expected.hitScope.getRingSize()) << c.what;

        auto out = input, wanted = input;
        run (engine, out, &reference, everyStageAt, 300);
        run (expected, wanted, &reference, everyStageAt, 300);

        EXPECT_TRUE (allFinite (out)) << c.what;
        // Two engines that both passed the input through would agree with each other, so the
        // output must also differ from the input.
        EXPECT_FALSE (sameChannel (out, 0, input, 0)) << c.what << ": the engine is at work";
        EXPECT_TRUE (identical (out, wanted, 4)) << c.what;
    }
}

TEST (EngineIdentity, UnpreparedAndEmptyBuffersPassUntouched)
{
    // Not prepared yet: process must leave the audio alone even though the settings ask for a flip
    // and -12 dB.
    PhaseEngine engine;
    DovaSettings s;
    s.polarity = true;
    s.trimDb = -12.0f;

    juce::AudioBuffer<float> buffer (2, 256);
    fillNoise (buffer, 3);
    const juce::AudioBuffer<float> original (buffer);
    engine.process (buffer, nullptr, PhaseEngine::ReferenceBus::none, s);
    EXPECT_TRUE (identical (buffer, original, 2));

    // A buffer without samples or channels changes nothing: no meter moves and the first real
    // block still starts settled at its settings.
    engine.prepare (48000.0, 512, 2);
    juce::AudioBuffer<float> empty (2, 0);
    engine.process (empty, nullptr, PhaseEngine::ReferenceBus::none, s);
    juce::AudioBuffer<float> noChannels (0, 64);
    // The buffer has 64 samples but no channels, while the reference is valid and sent as a
    // sidechain. The call still must not register it: refPeak stays 0 and the state stays
    // notConnected.
    engine.process (noChannels, &buffer, PhaseEngine::ReferenceBus::sidechain, s);

    EXPECT_EQ (empty.getNumSamples(), 0);
    EXPECT_EQ (noChannels.getNumChannels(), 0);
    EXPECT_EQ (engine.meters.inPeak[0].load(), 0.0f);
    EXPECT_EQ (engine.meters.refPeak.load(), 0.0f);
    EXPECT_EQ (engine.meters.sidechainState.load(), (int) PhaseEngine::SidechainState::notConnected);

    auto processed = original;
    engine.process (processed, nullptr, PhaseEngine::ReferenceBus::none, s);
    // Polarity gives the minus sign and -12 dB the factor 10^-0.6, about 0.251.
    const auto gain = -std::pow (10.0f, -12.0f * 0.05f);
    // Exact equality from sample 0 on shows that the block began at the full gain; a ramp from the
    // default +1 would fail at once.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < processed.getNumSamples(); ++i)
            ASSERT_EQ (processed.getSample (c, i), original.getSample (c, i) * gain) << "channel " << c << " sample " << i;
}

TEST (EngineDelay, DelaySamplesLivesOnTheGridAndIsHeldAtTheLargest)
{
    // Delays are multiples of 1/1024 sample. At 44.1 kHz, 1 ms is 44.1 samples: 44.1 * 1024 =
    // 45158.4 rounds to 45158, which is about 44.0996 samples. Each of the two inputs is clamped
    // on its own, so -4 ms and -1 give 0.
    const struct
    {
        double fs;
        float ms;
        float fine;
        double samples;
    } cases[] = {
        { 48000.0, 1.0f, 0.0f, 48.0 },
        { 48000.0, 20.0f, 1.0f, 961.0 },
        { 48000.0, 0.0f, 0.5f, 0.5 },
        { 48000.0, 35.0f, 3.0f, 961.0 }, // clamped to 20 ms and one sample
        { 48000.0, -4.0f, -1.0f, 0.0 },
        { 44100.0, 1.0f, 0.0f, std::round (44.1 * 1024.0) / 1024.0 },
        { 44100.0, 20.0f, 1.0f, 883.0 },
        { 96000.0, 1.0f, 0.25f, 96.25 },
    };

    for (const auto& c : cases)
    {
        const auto d = PhaseEngine::delaySamples (c.fs, c.ms, c.fine);
        EXPECT_DOUBLE_EQ (d, c.samples) << c.ms << " ms + " << c.fine << " at " << c.fs;
        EXPECT_DOUBLE_EQ (d * 1024.0, std::round (d * 1024.0));
    }

    for (const auto fs : rates)
    {
        PhaseEngine engine;
        engine.prepare (fs, 512, 2);
        // The largest delay is the one that both controls reach at full travel, for example 960 +
        // 1 = 961 samples at 48 kHz.
        EXPECT_DOUBLE_EQ (engine.getMaxDelaySamples(), PhaseEngine::delaySamples (fs, 20.0f, 1.0f)) << fs;
    }
}

TEST_F (EngineAt, IntegerDelaysMoveAnImpulseExactly)
{
    const struct
    {
        double fs;
        float ms;
        float fine;
        int samples;
    } cases[] = {
        { 48000.0, 1.0f, 0.0f, 48 },
        { 96000.0, 1.0f, 0.0f, 96 },
        { 44100.0, 10.0f, 0.0f, 441 },
        { 48000.0, 20.0f, 1.0f, 961 },
        { 48000.0, 25.0f, 1.0f, 961 },
        { 48000.0, 0.0f, 1.0f, 1 },
    };

    for (const auto& c : cases)
    {
        prepare (c.fs);
        // The longest delay, 961, puts the impulse at 1061, well inside the 2048 samples.
        const int at = 100;
        auto buffer = impulse (2, 2048, at);
        run (engine, buffer, nullptr, always (withDelay (c.ms, c.fine)), 512);

        // Exactly 1 or 0 is expected at each sample: a whole-sample delay must not be smeared by
        // the interpolation used for fractions.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (ch, i), i == at + c.samples ? 1.0f : 0.0f)
                    << c.ms << " ms + " << c.fine << " at " << c.fs << ", channel " << ch << " sample " << i;
    }
}

TEST_F (EngineAt, HalfASampleFollowsTheThiranResponse)
{
    prepare (48000.0);
    // A mono buffer on an engine prepared for two channels; the engine has to accept fewer
    // channels than it was prepared for.
    auto buffer = impulse (1, 64, 0);
    run (engine, buffer, nullptr, always (withDelay (0.0f, 0.5f)), 64);

    // For a delay d the first-order Thiran all-pass has the coefficient a = (1 - d) / (1 + d),
    // here 0.5 / 1.5 = 1/3. The response starts with a, goes on with 1 - a * a = 8/9, and from
    // there each value is the last one times -a: -8/27, 8/81, -8/243.
    const float expected[] = { 1.0f / 3.0f, 8.0f / 9.0f, -8.0f / 27.0f, 8.0f / 81.0f, -8.0f / 243.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (buffer.getSample (0, i), expected[i], 1.0e-6f) << i;

    // An all-pass: the response carries exactly the impulse's energy.
    double energy = 0.0;
    // Each value is a third of the one before, so what lies beyond 64 samples is far too small to
    // matter for the sum.
    for (int i = 0; i < 64; ++i)
        energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    EXPECT_NEAR (energy, 1.0, 1.0e-5);
}

TEST_F (EngineAt, TapCrossfadeIsLinearOverTwentyMilliseconds)
{
    for (const auto fs : rates)
    {
        prepare (fs);
        // The crossfade lasts as long as the delay it moves to: 882 samples at 44.1 kHz, 960 at 48
        // kHz and 1920 at 96 kHz.
        const auto length = (int) std::lround (0.02 * fs);

        // Silence at zero delay, then ones while the delay jumps to 20 ms: the old tap says 1,
        // the new one 0, so the output is the crossfade fraction itself.
        juce::AudioBuffer<float> buffer (2, 4096 + 3 * length);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c, 4096), 1.0f, 3 * length);

        // 4096 is a multiple of the block size 256, so the new delay arrives exactly with the
        // first 1.
        run (
            engine, buffer, nullptr, [] (int start)
            { return withDelay (start < 4096 ? 0.0f : 20.0f); },
            256);

        // Step 0 still gives the old tap in full. The gain ramps tested further down differ: their
        // first sample has already moved by one step.
        for (int k = 0; k < length; ++k)
            ASSERT_EQ (buffer.getSample (0, 4096 + k), 1.0f - (float) k / (float) length) << fs << " step " << k;

        // At step length the new tap reads the first 1, just as the crossfade ends, so the output
        // is back at 1 without a gap.
        for (int k = length; k < 3 * length; ++k)
            ASSERT_EQ (buffer.getSample (1, 4096 + k), 1.0f) << fs << " after the crossfade, step " << k;
    }
}

TEST_F (EngineAt, ADelayChangeDuringACrossfadeWaitsForItsEnd)
{
    prepare (48000.0);

    // A ramp x[n] = n shows which delays are mixed, and in what proportion, at every sample. The
    // first change comes once the lines hold more than the largest delay of the ramp.
    juce::AudioBuffer<float> buffer (1, 4000);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, (float) i);

    // Blocks of 4 put both changes exactly on a block start. The second one, at 1124, comes 100
    // samples into a crossfade that lasts 960.
    run (
        engine, buffer, nullptr, [] (int start)
        { return withDelay (start < 1024 ? 0.0f : (start < 1124 ? 10.0f : 20.0f)); },
        4);

    for (int n = 0; n < 4000; ++n)
    {
        double expected;
        // Delays are 0, 480 and 960 samples. The first crossfade runs from 1024 to 1984 and the
        // waiting one from there to 2944. Halfway through the first, at n = 1504, the mix is 1504
        // - 480 * 0.5 = 1264. Had the second change cut in at 1124, the samples after it would
        // leave this line.
        if (n < 1024)
            expected = n;
        else if (n < 1024 + 960)
            expected = n - 480.0 * (n - 1024) / 960.0;
        else if (n < 1024 + 2 * 960)
            expected = (n - 480.0) - 480.0 * (n - 1024 - 960) / 960.0;
        else
            expected = n - 960.0;

        // Floats between 2048 and 4096 lie about 0.00024 apart, so the tolerance has to leave room
        // for rounding in the mix.
        ASSERT_NEAR (buffer.getSample (0, n), expected, 2.0e-3) << "sample " << n;
    }
}

TEST_F (EngineAt, ChangesInsideOneGridStepStartNoCrossfade)
{
    prepare (48000.0);

    const auto runWithFine = [this] (float laterFine)
    {
        // The engine is prepared once for the test, so without the reset the delay and history of
        // the run before would carry into this one.
        engine.reset();
        juce::AudioBuffer<float> buffer (2, 4096);
        fillNoise (buffer, 5);
        run (
            engine, buffer, nullptr, [laterFine] (int start)
            { return withDelay (1.0f, start < 512 ? 0.0f : laterFine); },
            512);
        return buffer;
    };

    const auto steady = runWithFine (0.0f);
    // A grid step is 1/1024, about 0.00098 sample, and half of it about 0.00049. So 48.0004 rounds
    // back to 48 and the setting changes nothing, while 48.0006 rounds up to 48 + 1/1024 and
    // starts a crossfade.
    EXPECT_TRUE (identical (runWithFine (0.0004f), steady, 2)) << "less than half a grid step";
    EXPECT_FALSE (identical (runWithFine (0.0006f), steady, 2)) << "more than half a grid step moves to the next point";
}

TEST (EngineRotation, CornerForAndPairPhase)
{
    // Two equal first-order all-passes share the rotation, so 90 degrees means 45 from each. That
    // needs a corner of roughly 120 / tan(22.5 deg) = 289.7 Hz; the warping of the digital filter
    // brings it to 289.677.
    const auto corner = PhaseEngine::cornerFor (48000.0, 90.0f, 120.0f);
    EXPECT_NEAR (corner, 289.677, 1.0e-3);
    EXPECT_NEAR (PhaseEngine::pairPhaseDeg (48000.0, corner, 120.0), -90.0, 1.0e-9);

    // At its own corner a first-order all-pass turns by 90 degrees, so for 180 from the pair the
    // corner is the centre itself. The 400 in the next line is clamped to 180 and gives the same.
    EXPECT_NEAR (PhaseEngine::cornerFor (48000.0, 180.0f, 120.0f), 120.0, 1.0e-9);
    EXPECT_NEAR (PhaseEngine::cornerFor (48000.0, 400.0f, 120.0f), 120.0, 1.0e-9);
    // A corner of 0 stands for no rotation. Amounts of zero or less lead to it, and pairPhaseDeg
    // answers 0 for it.
    EXPECT_EQ (PhaseEngine::cornerFor (48000.0, 0.0f, 120.0f), 0.0);
    EXPECT_EQ (PhaseEngine::cornerFor (48000.0, -5.0f, 120.0f), 0.0);
    EXPECT_EQ (PhaseEngine::pairPhaseDeg (48000.0, 0.0, 120.0), 0.0);

    // A centre above 0.45 fs is limited before the corner is worked out.
    EXPECT_NEAR (PhaseEngine::cornerFor (4000.0, 180.0f, 2000.0f), 1800.0, 1.0e-9);

    // Takes each amount to a corner and back to a phase. Even at 44.1 kHz the limit of 0.45 fs is
    // 19845 Hz, so no centre in this list is touched by it.
    for (const auto fs : rates)
        for (const auto deg : { 10.0f, 45.0f, 90.0f, 135.0f, 179.0f })
            for (const auto hz : { 40.0f, 120.0f, 700.0f, 2000.0f })
                EXPECT_NEAR (PhaseEngine::pairPhaseDeg (fs, PhaseEngine::cornerFor (fs, deg, hz), hz), -deg, 1.0e-6)
                    << deg << " deg at " << hz << " Hz, " << fs;
}

TEST_F (EngineAt, RotationShiftsTheCentreByMinusItsAmountAtUnitGain)
{
    const struct
    {
        float deg;
        float hz;
    } cases[] = { { 90.0f, 120.0f }, { 45.0f, 700.0f }, { 170.0f, 60.0f } };

    // Settled at once from the first block, and reached through the rotation and centre ramps.
    for (const bool ramped : { false, true })
    {
        for (const auto fs : rates)
        {
            for (const auto& c : cases)
            {
                prepare (fs, 512, 1);
                const auto length = (int) fs * 2;
                juce::AudioBuffer<float> buffer (1, length);
                fillSine (buffer, fs, c.hz, 0.5f);

                DovaSettings s;
                s.rotateDeg = c.deg;
                s.centerHz = c.hz;
                // In the ramped pass just the first block has default settings, so the rotation is
                // reached through the ramps and not by a settled start.
                run (
                    engine, buffer, nullptr, [=] (int start)
                    { return ramped && start == 0 ? DovaSettings {} : s; },
                    512);

                // Project the settled second half onto the input's sine and cosine.
                double inPhase = 0.0, quadrature = 0.0;
                // Skips the first second, in which the ramps and the filters' start-up die away.
                const auto from = length / 2;
                // Only whole periods are summed; a part of a period would let the sine leak into
                // the cosine sum and bend the measured phase. At 48 kHz and 120 Hz this gives 120
                // periods, so the range ends at sample 96000.
                const auto periods = std::floor ((length - from) * c.hz / fs);
                const auto to = from + (int) std::round (periods * fs / c.hz);
                for (int i = from; i < to; ++i)
                {
                    const auto w = juce::MathConstants<double>::twoPi * c.hz * i / fs;
                    inPhase += buffer.getSample (0, i) * std::sin (w);
                    quadrature += buffer.getSample (0, i) * std::cos (w);
                }
                // A sine of amplitude A times the same sine sums to A * N / 2 over N samples. The
                // factor 2 / N undoes that, and dividing by the input's amplitude 0.5 leaves the
                // gain.
                const auto scale = 2.0 / (to - from) / 0.5;
                EXPECT_NEAR (std::hypot (inPhase, quadrature) * scale, 1.0, 2.0e-3) << c.deg << " deg at " << c.hz << ", " << fs;
                // A lagging output has a negative cosine part, so atan2 gives a rotation of 90
                // degrees as -90.
                EXPECT_NEAR (juce::radiansToDegrees (std::atan2 (quadrature, inPhase)), -c.deg, 0.2)
                    << c.deg << " deg at " << c.hz << ", " << fs << (ramped ? ", ramped" : "");
            }
        }
    }
}

TEST_F (EngineAt, RampsHaveTheirLengthsAndLinearShapes)
{
    // DC of 1 in; each case moves one setting and the output is the ramped gain itself.
    DovaSettings flipped;
    flipped.polarity = true;
    DovaSettings quieter;
    quieter.trimDb = -6.0f;
    // Bypass from default settings would change nothing that could be measured. From a flipped
    // track it moves the output from -1 to the input's +1.
    DovaSettings bypassedFlipped = flipped;
    bypassedFlipped.bypass = true;

    const struct
    {
        const char* what;
        DovaSettings before, after;
        double seconds;
        float from, to;
    } cases[] = {
        { "polarity", {}, flipped, 0.01, 1.0f, -1.0f },
        { "trim", {}, quieter, 0.02, 1.0f, std::pow (10.0f, -0.3f) },
        { "bypass", flipped, bypassedFlipped, 0.02, -1.0f, 1.0f },
    };

    for (const auto fs : rates)
    {
        for (const auto& c : cases)
        {
            prepare (fs);
            const auto length = (int) std::floor (c.seconds * fs);
            juce::AudioBuffer<float> buffer (2, 512 + length + 512);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, buffer.getNumSamples());

            const auto before = c.before, after = c.after;
            run (
                engine, buffer, nullptr, [=] (int start)
                { return start < 512 ? before : after; },
                512);

            EXPECT_EQ (buffer.getSample (0, 511), c.from) << c.what << " at " << fs;
            // The first sample after the change already holds one step, hence k + 1. For polarity
            // at 48 kHz, length is 480 and step 239 gives 1 - 2 * 240 / 480 = 0. Small rounding
            // errors are allowed on the way.
            for (int k = 0; k < length - 1; ++k)
                ASSERT_NEAR (buffer.getSample (0, 512 + k), c.from + (c.to - c.from) * (float) (k + 1) / (float) length, 1.0e-4f)
                    << c.what << " at " << fs << ", step " << k;
            // From the last step of the ramp on the value must be exact, so rounding gathered on
            // the way may not remain in the gain.
            for (int k = length - 1; k < length + 512; ++k)
                ASSERT_EQ (buffer.getSample (1, 512 + k), c.to) << c.what << " at " << fs << ", step " << k;
        }
    }
}

TEST_F (EngineAt, BypassFadesToExactlyTheInput)
{
    prepare (48000.0);
    juce::AudioBuffer<float> buffer (2, 4096);
    fillNoise (buffer, 21);
    const juce::AudioBuffer<float> original (buffer);

    DovaSettings processed;
    processed.delayMs = 3.3f;
    processed.rotateDeg = 120.0f;
    processed.trimDb = 6.0f;
    auto bypassed = processed;
    bypassed.bypass = true;

    run (
        engine, buffer, nullptr, [=] (int start)
        { return start < 1024 ? processed : bypassed; },
        256);

    // Makes sure that the processing is audible right before the switch; otherwise the comparison
    // below would prove nothing.
    EXPECT_NE (buffer.getSample (0, 1023), original.getSample (0, 1023));
    // The fade lasts 960 samples and its last step already holds the plain input, hence the - 1.
    // The input is also undelayed, although the track was 3.3 ms late before.
    for (int c = 0; c < 2; ++c)
        for (int i = 1024 + 960 - 1; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST_F (EngineAt, NullOfIdenticalSignalsIsExactlyZeroAndSumIsTheirMono)
{
    for (const int channels : { 1, 2 })
    {
        prepare (48000.0, 512, channels);
        juce::AudioBuffer<float> track (channels, 2048);
        fillNoise (track, 8);
        juce::AudioBuffer<float> reference (track);

        DovaSettings s;
        // Null is half the difference of the two signals, so equal ones must cancel to exactly 0,
        // with no rounding left over.
        s.listenMode = (int) ListenMode::nullTest;
        auto nulled = track;
        run (engine, nulled, &reference, always (s), 512);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 2048; ++i)
                ASSERT_EQ (nulled.getSample (c, i), 0.0f) << channels << " channels, channel " << c << " sample " << i;

        // A fresh start settles the engine in sum at once; without it the output would still be
        // fading over from null.
        prepare (48000.0, 512, channels);
        s.listenMode = (int) ListenMode::sum;
        auto summed = track;
        run (engine, summed, &reference, always (s), 512);

        for (int i = 0; i < 2048; ++i)
        {
            // The sum is the average of the two mono signals, and with both equal it is that mono
            // itself. Stereo is averaged and not added, so the level does not double, and both
            // channels carry the same result.
            const auto mono = channels == 2 ? (track.getSample (0, i) + track.getSample (1, i)) / 2.0f : track.getSample (0, i);
            for (int c = 0; c < channels; ++c)
                ASSERT_NEAR (summed.getSample (c, i), mono, 1.0e-6f) << channels << " channels, sample " << i;
        }
    }
}

TEST_F (EngineAt, AMonoReferenceFeedsBothSides)
{
    prepare (48000.0, 512, 2);
    juce::AudioBuffer<float> track (2, 1024);
    fillNoise (track, 30);
    juce::AudioBuffer<float> reference (1, 1024);
    fillNoise (reference, 31);

    DovaSettings s;
    s.listenMode = (int) ListenMode::sum;
    auto out = track;
    run (engine, out, &reference, always (s), 512);

    for (int i = 0; i < 1024; ++i)
    {
        const auto outMono = (track.getSample (0, i) + track.getSample (1, i)) / 2.0f;
        // A reference with one channel counts as its own mono in full. Treated as a stereo pair
        // with a silent side, it would come in at half level.
        ASSERT_NEAR (out.getSample (0, i), (reference.getSample (0, i) + outMono) / 2.0f, 1.0e-6f) << i;
    }
}

TEST_F (EngineAt, SumToNullFadesOutThenIn)
{
    prepare (48000.0, 512, 1);
    const auto fs = 48000.0;
    juce::AudioBuffer<float> track (1, 4096), reference (1, 4096);
    fillSine (track, fs, 330.0, 0.5f);
    fillSine (reference, fs, 500.0, 0.4f, 1.0);
    auto out = track;

    DovaSettings sum, nulled;
    sum.listenMode = (int) ListenMode::sum;
    nulled.listenMode = (int) ListenMode::nullTest;
    // 1024 is a multiple of 256, so the new mode starts exactly there, at k = 0.
    run (
        engine, out, &reference, [=] (int start)
        { return start < 1024 ? sum : nulled; },
        256);

    for (int i = 0; i < 4096; ++i)
    {
        const auto x = track.getSample (0, i), r = reference.getSample (0, i);
        const auto k = i - 1024;
        // The old blend fades to the track in 960 samples and only then does the new one fade in.
        // At k = 959 the first fraction is 1 - 960 / 960 = 0, so the output is the track alone; at
        // k = 960 the null blend enters with 1/960. At k = 1919 the fraction reaches 1.
        float expected;
        if (k < 0)
            expected = (r + x) / 2.0f;
        else if (k < 960)
            expected = x + ((r + x) / 2.0f - x) * (1.0f - (float) (k + 1) / 960.0f);
        else if (k < 1920)
            expected = x + ((r - x) / 2.0f - x) * ((float) (k - 959) / 960.0f);
        else
            expected = (r - x) / 2.0f;

        ASSERT_NEAR (out.getSample (0, i), expected, 1.0e-5f) << "sample " << i;
    }
    EXPECT_EQ (out.getSample (0, 1024 + 959), track.getSample (0, 1024 + 959)) << "the track alone between the two ramps";
}

TEST_F (EngineAt, RemovingTheReferenceMidSumFadesBackToTheTrack)
{
    prepare (48000.0);
    juce::AudioBuffer<float> track (2, 4096), reference (2, 4096);
    fillSine (track, 48000.0, 220.0, 0.5f);
    fillSine (reference, 48000.0, 220.0, 0.5f, 2.0);
    auto out = track;

    DovaSettings s;
    s.listenMode = (int) ListenMode::sum;
    run (engine, out, &reference, always (s), 512, 0, 1024);
    // Goes on from sample 1024 with the same engine and the same mode; only the reference is gone,
    // so the engine itself has to start the fade.
    run (engine, out, nullptr, always (s), 512, 1024, 4096);

    EXPECT_EQ (engine.meters.sidechainState.load(), (int) PhaseEngine::SidechainState::notConnected);
    // The window covers the removal at 1024 and the end of the fade at 1984. The track's own
    // steepest step is about 0.5 * 2 pi * 220 / 48000 = 0.014, so 0.05 leaves room for the blend
    // but not for a click.
    EXPECT_LT (largestJump (out, 0, 1000, 2100), 0.05f);
    for (int i = 1024 + 960; i < 4096; ++i)
        ASSERT_EQ (out.getSample (0, i), track.getSample (0, i)) << i;
}

TEST_F (EngineAt, ListenModesNeedAReference)
{
    prepare (48000.0);
    juce::AudioBuffer<float> track (2, 2048);
    fillNoise (track, 4);
    juce::AudioBuffer<float> shortReference (2, 100);
    fillNoise (shortReference, 5);

    for (const auto mode : { ListenMode::sum, ListenMode::nullTest })
    {
        DovaSettings s;
        s.listenMode = (int) mode;
        auto out = track;
        run (engine, out, nullptr, always (s), 512);
        EXPECT_TRUE (identical (out, track, 2)) << "no reference";

        // A reference shorter than the block is ignored for the whole block.
        out = track;
        // Calls process directly, so that one block of 2048 samples meets a reference of 100.
        // Using it for its first 100 samples would read correctly but change the output.
        engine.process (out, &shortReference, PhaseEngine::ReferenceBus::sidechain, s);
        EXPECT_TRUE (identical (out, track, 2)) << "short reference";

        // A reference handed over without the sidechain bus does not count either.
        out = track;
        // The track serves as its own reference here, so if it counted, null would give silence
        // and sum would give the mono.
        engine.process (out, &track, PhaseEngine::ReferenceBus::none, s);
        EXPECT_TRUE (identical (out, track, 2)) << "reference without its bus";
    }
}

TEST_F (EngineAt, NonFiniteInputComesOutAsZeroBypassedOrNot)
{
    const float poison[] = { std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity() };

    DovaSettings busy;
    busy.delayMs = 1.37f;
    busy.rotateDeg = 90.0f;
    busy.trimDb = 3.0f;
    DovaSettings bypassed;
    bypassed.bypass = true;
    DovaSettings busyBypassed = busy;
    busyBypassed.bypass = true;

    for (const auto bad : poison)
    {
        // The first and third settings do no processing, so they show that bad samples are
        // replaced even where the audio would otherwise pass bit for bit.
        for (const auto& s : { DovaSettings {}, busy, bypassed, busyBypassed })
        {
            // The poisoned run must match a run with zeros in the same places, sample for sample.
            juce::AudioBuffer<float> clean (2, 2048);
            fillNoise (clean, 9);
            // The places cover the very first sample, two neighbours and both channels: at % 2
            // sends 0, 700 and 1500 to the left and 5 and 701 to the right.
            for (const int at : { 0, 5, 700, 701, 1500 })
                clean.setSample (at % 2, at, 0.0f);
            // Copied after the zeros are set, so the two buffers differ in the poisoned places
            // alone.
            auto poisoned = clean;
            for (const int at : { 0, 5, 700, 701, 1500 })
                poisoned.setSample (at % 2, at, bad);

            prepare (48000.0);
            run (engine, clean, nullptr, always (s), 256);
            prepare (48000.0);
            run (engine, poisoned, nullptr, always (s), 256);

            ASSERT_TRUE (allFinite (poisoned)) << bad << " bypass " << s.bypass << " delay " << s.delayMs;
            EXPECT_TRUE (identical (poisoned, clean, 2)) << bad << " bypass " << s.bypass << " delay " << s.delayMs;
        }
    }
}

TEST_F (EngineAt, NonFiniteSettingsCountAsTheirDefaults)
{
    // Settings may come from restored states or host text: a NaN delay that reached the delay
    // line's index arithmetic would read outside the line and bring down the audio thread.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // None of these values is a default. Holding the last good value in place of the default would
    // therefore show when the bad one arrives mid-stream.
    DovaSettings base;
    base.delayMs = 2.0f;
    base.fine = 0.3f;
    base.rotateDeg = 60.0f;
    base.centerHz = 500.0f;
    base.trimDb = -3.0f;

    const struct
    {
        const char* what;
        // A pointer to the member lets one loop put the bad value and its fallback into the same
        // field.
        float DovaSettings::*field;
        float bad;
        float fallback;
    } cases[] = {
        { "delay NaN", &DovaSettings::delayMs, nan, 0.0f },
        { "delay +inf", &DovaSettings::delayMs, inf, 0.0f },
        { "delay -inf", &DovaSettings::delayMs, -inf, 0.0f },
        { "fine NaN", &DovaSettings::fine, nan, 0.0f },
        { "fine +inf", &DovaSettings::fine, inf, 0.0f },
        { "rotate NaN", &DovaSettings::rotateDeg, nan, 0.0f },
        { "rotate +inf", &DovaSettings::rotateDeg, inf, 0.0f },
        { "center NaN", &DovaSettings::centerHz, nan, 120.0f },
        { "center -inf", &DovaSettings::centerHz, -inf, 120.0f },
        { "trim NaN", &DovaSettings::trimDb, nan, 0.0f },
        { "trim +inf", &DovaSettings::trimDb, inf, 0.0f },
    };

    for (const auto& c : cases)
    {
        // From the first block, and arriving mid-stream after ordinary settings.
        for (const int switchAt : { 0, 1024 })
        {
            // Both start from base and differ in one field, so any difference in the output comes
            // from that field.
            auto bad = base, fallback = base;
            bad.*c.field = c.bad;
            fallback.*c.field = c.fallback;

            juce::AudioBuffer<float> expected (2, 4096);
            fillNoise (expected, 14);
            auto actual = expected;

            prepare (48000.0);
            run (
                engine, expected, nullptr, [=] (int start)
                { return start < switchAt ? base : fallback; },
                256);
            // Prepared again so that both runs start alike; with switchAt at 0, base is not used
            // and the bad value is what the first block settles at.
            prepare (48000.0);
            run (
                engine, actual, nullptr, [=] (int start)
                { return start < switchAt ? base : bad; },
                256);

            ASSERT_TRUE (allFinite (actual)) << c.what;
            EXPECT_TRUE (identical (actual, expected, 2)) << c.what << " from sample " << switchAt;
        }
    }

    // The static helpers keep the same rule when called on their own: no delay and no rotation for
    // NaN, and a NaN centre works as 120 Hz.
    EXPECT_EQ (PhaseEngine::delaySamples (48000.0, nan, nan), 0.0);
    EXPECT_EQ (PhaseEngine::cornerFor (48000.0, nan, 120.0f), 0.0);
    EXPECT_EQ (PhaseEngine::cornerFor (48000.0, 90.0f, nan), PhaseEngine::cornerFor (48000.0, 90.0f, 120.0f));
    EXPECT_EQ (PhaseEngine::pairPhaseDeg (48000.0, (double) nan, 120.0), 0.0);
}

TEST_F (EngineAt, ANaNCornerParksTheSectionsInsteadOfPoisoningThem)
{
    prepare (48000.0);
    DovaSettings s;
    s.rotateDeg = 90.0f;

    juce::AudioBuffer<float> buffer (2, 1024);
    fillNoise (buffer, 2);
    run (engine, buffer, nullptr, always (s), 512);

    // Set directly, because cornerFor would turn a NaN into 0 or a valid corner before it got this
    // far. The run before has filled the sections with real history.
    engine.setCorner ((double) std::numeric_limits<float>::quiet_NaN());
    fillNoise (buffer, 3);
    run (engine, buffer, nullptr, always (s), 512);
    EXPECT_TRUE (allFinite (buffer));
}

TEST_F (EngineAt, FirstBlockAfterPrepareOrResetIsSettledAtItsSettings)
{
    DovaSettings s;
    s.delayMs = 1.0f;
    s.polarity = true;
    s.trimDb = -6.0f;
    // Minus for the polarity and 10^-0.3, about 0.501, for -6 dB.
    const auto gain = -std::pow (10.0f, -0.3f);

    for (const bool viaReset : { false, true })
    {
        prepare (48000.0);

        if (viaReset)
        {
            // Different history and settings before the reset must leave no trace.
            juce::AudioBuffer<float> before (2, 3000);
            // This run leaves history, a delay of 336 samples and a rotation behind. Old audio
            // would show in the first 48 samples below, and old settings as a ramp.
            fillNoise (before, 40);
            DovaSettings other;
            other.delayMs = 7.0f;
            other.trimDb = 10.0f;
            other.rotateDeg = 150.0f;
            run (engine, before, nullptr, always (other), 512);
            engine.reset();
        }

        juce::AudioBuffer<float> buffer (2, 1024);
        fillNoise (buffer, 41);
        const juce::AudioBuffer<float> original (buffer);
        run (engine, buffer, nullptr, always (s), 512);

        // 1 ms is 48 samples, so the empty delay line gives silence first and then the input times
        // the full gain, exact from the first sample on.
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (buffer.getSample (0, i), i < 48 ? 0.0f : original.getSample (0, i - 48) * gain)
                << (viaReset ? "after reset" : "after prepare") << ", sample " << i;
    }
}

TEST_F (EngineAt, HostBlockSizeDoesNotChangeTheResult)
{
    // Every stage active: ramps, a crossfade, the listen blend and a bypass fade, sliced differently.
    DovaSettings first;
    first.delayMs = 0.4f;
    DovaSettings second;
    second.delayMs = 5.1f;
    second.fine = 0.37f;
    second.rotateDeg = 130.0f;
    second.centerHz = 900.0f;
    second.trimDb = -5.0f;
    second.polarity = true;
    second.listenMode = (int) ListenMode::sum;
    second.bypass = true;

    juce::AudioBuffer<float> reference (2, 6000);
    fillNoise (reference, 50, 0.5f);
    juce::AudioBuffer<float> reference2 (reference);

    const auto runSliced = [&] (int maxBlock, int hostBlock)
    {
        PhaseEngine e;
        e.prepare (48000.0, maxBlock, 2);
        juce::AudioBuffer<float> buffer (2, 6000);
        fillNoise (buffer, 51);
        // The first 100 samples form one block in each run, so the change to the second settings
        // falls on the same sample however the rest is sliced.
        run (e, buffer, &reference, always (first), 100, 0, 100);
        run (e, buffer, &reference, always (second), hostBlock, 100, 6000);
        return buffer;
    };

    // The rest of the audio goes through in a single block below the prepared maximum, which makes
    // this the undivided result to compare with.
    const auto whole = runSliced (8192, 5900);
    // The pairs cover a host block far above the prepared maximum, single samples, and sizes that
    // do not divide the remaining 5900, so that the last block is a short one.
    for (const auto& [maxBlock, hostBlock] : { std::pair { 64, 5900 }, { 512, 1 }, { 512, 7 }, { 100, 333 } })
        EXPECT_TRUE (identical (runSliced (maxBlock, hostBlock), whole, 2)) << maxBlock << " / " << hostBlock;
}

TEST_F (EngineAt, HugeFiniteInputCannotSilenceTheTrack)
{
    // Samples near the float limit could overflow the all-pass and interpolator state into
    // infinities; every later output sample would then be replaced by 0 until the next reset.
    DovaSettings rotatedAndDelayed;
    rotatedAndDelayed.rotateDeg = 90.0f;
    rotatedAndDelayed.delayMs = 0.51f;
    // +12 dB is a factor of about 3.98, which takes 3.0e38 past the largest float, about 3.4e38.
    // The output must therefore stay finite after the gain too.
    rotatedAndDelayed.trimDb = 12.0f;
    DovaSettings bypassed = rotatedAndDelayed;
    bypassed.bypass = true;

    for (const auto& s : { DovaSettings {}, rotatedAndDelayed, bypassed })
    {
        prepare (48000.0);
        juce::AudioBuffer<float> buffer (2, 12000);
        fillSine (buffer, 48000.0, 200.0, 0.5f);
        // Two neighbours of opposite sign differ by 6.0e38, more than a float can hold, so even a
        // plain difference of them would overflow.
        buffer.setSample (0, 100, 3.0e38f);
        buffer.setSample (0, 101, -3.0e38f);
        buffer.setSample (1, 102, std::numeric_limits<float>::max());
        const juce::AudioBuffer<float> original (buffer);

        run (engine, buffer, nullptr, always (s), 512);

        ASSERT_TRUE (allFinite (buffer)) << "rotate " << s.rotateDeg << " bypass " << s.bypass;
        // Looks at the end of the buffer, almost 10,000 samples after the spikes, over more than
        // eight periods of the 200 Hz sine. The sine has to be back at 0.5 or, with the trim,
        // above that; a silenced channel would read 0.
        for (int c = 0; c < 2; ++c)
            EXPECT_GT (buffer.getMagnitude (c, 10000, 2000), 0.4f) << "channel " << c << ", rotate " << s.rotateDeg;

        if (s.bypass)
        {
            EXPECT_TRUE (identical (buffer, original, 2)) << "bypass returns the input as it came";
        }
    }

    // The last run was bypassed, so the meter must take the input's peak there as well. It still
    // holds the spike from sample 102, almost 11,900 samples later.
    EXPECT_EQ (engine.meters.inPeak[1].load(), std::numeric_limits<float>::max());
}
