#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace enginetest;

namespace
{
/** The column whose sample range holds window sample k, for a window of n samples. */
int columnOf (int k, int n)
{
    for (int j = 0; j < HitScope::numColumns; ++j)
    {
        const auto lo = (int) ((std::int64_t) n * j / HitScope::numColumns);
        const auto hi = std::max ((int) ((std::int64_t) n * (j + 1) / HitScope::numColumns), lo + 1);
        if (k >= lo && k < hi)
            return j;
    }
    return -1;
}

/** Clicks in the track (and the reference, when given) through an engine at defaults. */
class ScopedEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        engine.prepare (48000.0, 512, 2);
    }

    /** Feeds silence with clicks at the given samples, one sample per block, and returns
            the sample index at which each capture was published. */
    std::vector<int> feed (int length, std::vector<std::pair<int, float>> clicks, bool withReference)
    {
        juce::AudioBuffer<float> track (2, length), reference (2, length);
        track.clear();
        reference.clear();
        for (const auto& [at, level] : clicks)
            for (int c = 0; c < 2; ++c)
                track.setSample (c, at, level);

        std::vector<int> captures;
        auto seen = engine.hitScope.getSequence();
        for (int i = 0; i < length; ++i)
        {
            run (engine, track, withReference ? &reference : nullptr, always ({}), 1, i, i + 1);
            const auto now = engine.hitScope.getSequence();
            if (now != seen)
            {
                EXPECT_EQ (now, seen + 2);
                captures.push_back (i);
                seen = now;
            }
        }
        return captures;
    }

    PhaseEngine engine;
};
} // namespace

TEST (HitScopeSizes, FollowTheRate)
{
    const struct
    {
        double fs;
        int pre, post, ring;
        std::int64_t holdoff;
    } cases[] = {
        { 44100.0, 132, 970, 2048, 5292 },
        { 48000.0, 144, 1056, 2048, 5760 },
        { 96000.0, 288, 2112, 4096, 11520 },
        { 0.0, 144, 1056, 2048, 5760 }, // an unusable rate counts as 48 kHz
        { 100.0, 1, 2, 16, 12 },
    };

    for (const auto& c : cases)
    {
        HitScope scope;
        scope.prepare (c.fs);
        EXPECT_EQ (scope.getPreSamples(), c.pre) << c.fs;
        EXPECT_EQ (scope.getPostSamples(), c.post) << c.fs;
        EXPECT_EQ (scope.getRingSize(), c.ring) << c.fs;
        EXPECT_EQ (scope.getHoldoff(), c.holdoff) << c.fs;
    }
}

TEST (HitScopeCapture, WindowAndColumnsAroundTheTrigger)
{
    HitScope scope;
    scope.prepare (48000.0);
    const auto pre = scope.getPreSamples(), post = scope.getPostSamples(), n = pre + post;

    // Out and reference carry their own markers: a ramp across the window shows its alignment.
    const int trigger = 3000;
    for (int i = 0; i <= trigger + post; ++i)
    {
        const auto k = i - (trigger - pre + 1); // position in the window
        const auto in = i == trigger ? 0.1f : 0.0f;
        const auto out = (k >= 0 && k < n) ? (float) k / (float) n : -1.0f;
        const auto ref = i == trigger + 7 ? -0.5f : 0.0f;

        EXPECT_EQ (scope.getSequence(), 0) << "captured early, at sample " << i;
        scope.push (in, out, ref);
    }

    ASSERT_EQ (scope.getSequence(), 2);

    HitScope::Trace trace;
    int last = 0;
    ASSERT_TRUE (scope.readTrace (trace, last));
    EXPECT_EQ (last, 2);

    for (int j = 0; j < HitScope::numColumns; ++j)
    {
        const auto lo = (int) ((std::int64_t) n * j / HitScope::numColumns);
        const auto hi = std::max ((int) ((std::int64_t) n * (j + 1) / HitScope::numColumns), lo + 1);
        ASSERT_EQ (trace.minOut[j], (float) lo / (float) n) << j;
        ASSERT_EQ (trace.maxOut[j], (float) (hi - 1) / (float) n) << j;
    }

    const auto refColumn = columnOf (pre - 1 + 7, n);
    for (int j = 0; j < HitScope::numColumns; ++j)
    {
        EXPECT_EQ (trace.minRef[j], j == refColumn ? -0.5f : 0.0f) << j;
        EXPECT_EQ (trace.maxRef[j], 0.0f) << j;
    }
    EXPECT_EQ (trace.peakOut, (float) (n - 1) / (float) n);
    EXPECT_EQ (trace.peakRef, 0.5f);

    // Already taken: nothing new to copy.
    EXPECT_FALSE (scope.readTrace (trace, last));
}

TEST (HitScopeCapture, ShortWindowsShareSamplesBetweenColumns)
{
    HitScope scope;
    scope.prepare (2000.0); // 6 + 44 samples: fewer samples than columns
    const auto pre = scope.getPreSamples(), post = scope.getPostSamples(), n = pre + post;
    ASSERT_LT (n, HitScope::numColumns);

    for (int i = 0; i < 1000; ++i)
        scope.push (0.0f, 0.0f, 0.0f);
    for (int k = 0; k < n; ++k)
        scope.push (k == pre - 1 ? 1.0f : 0.0f, (float) k, 0.0f);

    HitScope::Trace trace;
    int last = 0;
    ASSERT_TRUE (scope.readTrace (trace, last));
    for (int j = 0; j < HitScope::numColumns; ++j)
        ASSERT_EQ (trace.minOut[j], (float) ((std::int64_t) n * j / HitScope::numColumns)) << j;
}

TEST (HitScopeCapture, StretchesCaptureExactlyAsSinglePushes)
{
    // Clicks at uneven distances, and out/reference values that mark every sample, fed once
    // sample by sample and once in stretches. Stretches longer than the ring and captures in
    // the middle of a stretch show whether a capture sees the rings exactly as it would
    // sample by sample.
    const struct
    {
        double fs;
        int stretch;
    } cases[] = {
        { 1000.0, 1 }, // a 64-sample ring, shorter than some stretches
        { 1000.0, 5 },
        { 1000.0, 40 },
        { 1000.0, 128 },
        { 2000.0, 97 },
        { 48000.0, 128 },
        { 48000.0, 3000 },
    };

    for (const auto& c : cases)
    {
        HitScope single, stretched;
        single.prepare (c.fs);
        stretched.prepare (c.fs);

        const auto length = (int) (60 * single.getHoldoff()) + 4 * single.getRingSize();
        std::vector<float> in ((size_t) length), out ((size_t) length), ref ((size_t) length);
        juce::Random random (7);
        for (size_t i = 0; i < in.size(); ++i)
        {
            in[i] = random.nextInt ((int) single.getHoldoff() / 2 + 2) == 0 ? 0.5f : 0.0f;
            out[i] = (float) i * 0.001f;
            ref[i] = -(float) i;
        }

        int lastSingle = 0, lastStretched = 0;
        for (int from = 0; from < length; from += c.stretch)
        {
            const auto n = std::min (c.stretch, length - from);
            for (int i = from; i < from + n; ++i)
                single.push (in[(size_t) i], out[(size_t) i], ref[(size_t) i]);
            stretched.push (in.data() + from, out.data() + from, ref.data() + from, n);

            ASSERT_EQ (stretched.getSequence(), single.getSequence()) << c.fs << " / " << c.stretch << " at " << from;

            HitScope::Trace expected, actual;
            const auto tookSingle = single.readTrace (expected, lastSingle);
            ASSERT_EQ (stretched.readTrace (actual, lastStretched), tookSingle) << c.fs << " / " << c.stretch;
            if (tookSingle)
            {
                ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (expected)), 0) << c.fs << " / " << c.stretch << " at " << from;
            }
        }

        EXPECT_GT (single.getSequence(), 20) << c.fs << ": the script should capture often";
    }
}

TEST_F (ScopedEngine, ACaptureIsPublishedPostSamplesAfterTheClick)
{
    const int click = 48000; // after one second of silence
    const auto post = engine.hitScope.getPostSamples();
    const auto captures = feed (click + 2 * post, { { click, 0.1f } }, true);

    ASSERT_EQ (captures.size(), 1u);
    EXPECT_EQ (captures[0], click + post);

    HitScope::Trace trace;
    int last = 0;
    ASSERT_TRUE (engine.hitScope.readTrace (trace, last));
    const auto n = engine.hitScope.getPreSamples() + post;
    const auto column = columnOf (engine.hitScope.getPreSamples() - 1, n);
    for (int j = 0; j < HitScope::numColumns; ++j)
        EXPECT_EQ (trace.maxOut[j], j == column ? 0.1f : 0.0f) << j;
    EXPECT_EQ (trace.peakOut, 0.1f);
}

TEST_F (ScopedEngine, HoldOffAndTriggerConditions)
{
    const int first = 48000;
    const struct
    {
        const char* what;
        std::vector<std::pair<int, float>> clicks;
        bool reference;
        size_t captures;
    } cases[] = {
        { "a second click 50 ms later is held off", { { first, 0.1f }, { first + 2400, 0.1f } }, true, 1 },
        { "a second click 150 ms later triggers", { { first, 0.1f }, { first + 7200, 0.1f } }, true, 2 },
        { "no reference, no capture", { { first, 0.1f } }, false, 0 },
        { "a click too short to lift the fast envelope above -50 dBFS", { { first, 0.005f } }, true, 0 },
    };

    for (const auto& c : cases)
    {
        engine.reset();
        EXPECT_EQ (feed (first + 10000, c.clicks, c.reference).size(), c.captures) << c.what;
    }
}

TEST_F (ScopedEngine, ASteadyToneTriggersOnceUntilItJumps)
{
    // Silence, a tone below -50 dBFS, the same tone at -10 dBFS, then 18 dB louder.
    const auto fs = 48000.0;
    const int part = 24000;
    const float levels[] = { 0.0f, 0.0025f, 0.3f, 2.4f };
    juce::AudioBuffer<float> track (2, 4 * part), reference (2, 4 * part);
    fillSine (track, fs, 150.0, 1.0f);
    reference.clear();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4 * part; ++i)
            track.setSample (c, i, track.getSample (c, i) * levels[i / part]);

    const int sequenceAfter[] = { 0, 0, 2, 4 };
    for (int k = 0; k < 4; ++k)
    {
        run (engine, track, &reference, always ({}), 256, k * part, (k + 1) * part);
        EXPECT_EQ (engine.hitScope.getSequence(), sequenceAfter[k]) << "after the part at " << levels[k];
    }
}

TEST (HitScopeSequence, TheReaderNeverAcceptsATornCopy)
{
    // A small rate keeps captures coming fast. Each capture fills every field with its own number.
    // The writer races the reader, except that after every hundredth capture it waits until the
    // reader has taken it: those captures, the last one among them, must each be accepted, however
    // the threads are scheduled.
    HitScope scope;
    scope.prepare (1000.0);
    const auto holdoff = (int) scope.getHoldoff(), post = scope.getPostSamples();
    constexpr int captures = 20000, handOverEvery = 100;

    std::atomic<bool> done { false }, readerStopped { false }, handOverMissed { false };
    std::atomic<int> readerTook { 0 };

    std::thread writer ([&]
        {
            for (int k = 1; k <= captures; ++k)
            {
                const auto mark = (float) k;
                for (int i = 0; i < holdoff; ++i)
                    scope.push (0.0f, mark, -mark);
                scope.push (1.0f, mark, -mark);
                for (int i = 0; i < post; ++i)
                    scope.push (0.0f, mark, -mark);

                if (k % handOverEvery == 0)
                {
                    // A generous bound, only so that a broken reader cannot hang the test.
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
                    while (readerTook.load (std::memory_order_acquire) < 2 * k && ! readerStopped.load())
                    {
                        if (std::chrono::steady_clock::now() > giveUp)
                        {
                            handOverMissed = true;
                            break;
                        }
                        std::this_thread::yield();
                    }
                }
            }
            done = true; });

    int last = 0, previous = 0, handedOver = 0;
    HitScope::Trace trace;
    juce::String fault;

    while (fault.isEmpty() && (! done.load() || scope.getSequence() != last))
    {
        if (! scope.readTrace (trace, last))
            continue;

        const auto mark = trace.maxOut[0];
        if (last % 2 != 0 || last <= previous)
            fault << "sequence " << last << " after " << previous;
        else if (mark < 1.0f || (float) (last / 2) != mark)
            fault << "sequence " << last << " holds capture " << mark;

        for (int j = 0; j < HitScope::numColumns && fault.isEmpty(); ++j)
            if (trace.minOut[j] != mark || trace.maxOut[j] != mark || trace.minRef[j] != -mark || trace.maxRef[j] != -mark)
                fault << "torn at column " << j << " of capture " << mark;

        if (fault.isEmpty() && (trace.peakOut != mark || trace.peakRef != mark))
            fault << "torn peaks in capture " << mark;

        previous = last;
        if ((last / 2) % handOverEvery == 0)
            ++handedOver;
        readerTook.store (last, std::memory_order_release);
    }

    readerStopped = true;
    writer.join();

    ASSERT_TRUE (fault.isEmpty()) << fault;
    EXPECT_FALSE (handOverMissed.load()) << "the reader never took a capture it was waited for";
    EXPECT_EQ (handedOver, captures / handOverEvery) << "every capture handed over is accepted";
    EXPECT_EQ (last, 2 * captures) << "the last capture is always taken";
}

TEST (HitScopeSequence, AnAcceptedCaptureCarriesWhatTheAudioThreadWroteBeforeIt)
{
    // The hand-over is a release by the audio thread and an acquire by the reader: whatever the
    // audio thread wrote before a capture, in plain memory, is the reader's to read once it has
    // accepted that capture. Under ThreadSanitizer a hand-over without that ordering shows here as
    // a race on the stamps; in any build a wrong stamp shows a capture handed over too early.
    HitScope scope;
    scope.prepare (1000.0);
    const auto holdoff = (int) scope.getHoldoff(), post = scope.getPostSamples();
    constexpr int captures = 3000;

    std::vector<int> stamps ((size_t) captures + 1, 0);
    std::atomic<bool> done { false };

    std::thread writer ([&]
        {
            for (int k = 1; k <= captures; ++k)
            {
                stamps[(size_t) k] = k;
                const auto mark = (float) k;
                for (int i = 0; i < holdoff; ++i)
                    scope.push (0.0f, mark, -mark);
                scope.push (1.0f, mark, -mark);
                for (int i = 0; i < post; ++i)
                    scope.push (0.0f, mark, -mark);
            }
            done = true; });

    int last = 0, accepted = 0, wrongStamps = 0;
    HitScope::Trace trace;

    while (! done.load() || scope.getSequence() != last)
    {
        if (! scope.readTrace (trace, last))
            continue;

        ++accepted;
        const auto k = last / 2;
        if (k < 1 || k > captures || stamps[(size_t) k] != k || trace.maxOut[0] != (float) k)
            ++wrongStamps;
    }

    writer.join();

    EXPECT_EQ (wrongStamps, 0) << "of " << accepted << " accepted captures";
    EXPECT_EQ (last, 2 * captures);
}

TEST (HitScopeSequence, SurvivesResetsAndNeverGoesBack)
{
    PhaseEngine engine;
    engine.prepare (48000.0, 512, 2);

    juce::AudioBuffer<float> track (2, 60000), reference (2, 60000);
    track.clear();
    reference.clear();
    track.setSample (0, 48000, 0.5f);
    run (engine, track, &reference, always ({}), 512);
    ASSERT_EQ (engine.hitScope.getSequence(), 2);

    engine.reset();
    engine.prepare (44100.0, 256, 1);
    EXPECT_EQ (engine.hitScope.getSequence(), 2);

    HitScope::Trace trace;
    int last = 0;
    EXPECT_TRUE (engine.hitScope.readTrace (trace, last));
    EXPECT_EQ (trace.peakOut, 0.25f) << "the left side's click in the mono of two";
}
