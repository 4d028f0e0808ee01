// A fixed script of signals and automation whose every output bit, meter reading and hit-scope
// capture is folded into digests. Rewrites of the chain for speed or readability must leave the
// sound exactly as it was: a single changed bit anywhere changes a digest.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>

using namespace enginetest;

namespace
{
/** FNV-1a over 32-bit words. */
class Digest
{
public:
    void add (std::uint32_t word) noexcept
    {
        for (int b = 0; b < 4; ++b)
        {
            value ^= (word >> (8 * b)) & 0xffu;
            value *= 1099511628211ull;
        }
    }

    void add (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        add (bits);
    }

    void add (int x) noexcept { add ((std::uint32_t) x); }
    void add (bool x) noexcept { add (x ? 1u : 0u); }

    juce::String hex() const { return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 16); }

private:
    std::uint64_t value = 14695981039346656037ull;
};

constexpr double scriptSeconds = 2.4;

/** The settings of the step that holds a sample: each step changes something of the one before,
        so every control moves, ramps overlap, and the listen modes and bypass come and go. */
DovaSettings scriptedSettings (int sample, double fs)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto step = (int) (sample / (0.05 * fs));

    DovaSettings s;
    const auto apply = [&] (int upTo, auto change)
    {
        if (step >= upTo)
            change (s);
    };

    apply (1, [] (DovaSettings& x)
        { x.delayMs = 2.3f; });
    apply (2, [] (DovaSettings& x)
        { x.fine = 0.37f; x.rotateDeg = 120.0f; });
    apply (3, [] (DovaSettings& x)
        { x.centerHz = 1500.0f; x.listenMode = (int) ListenMode::sum; });
    apply (4, [] (DovaSettings& x)
        { x.trimDb = -9.0f; x.polarity = true; });
    apply (5, [] (DovaSettings& x)
        { x.listenMode = (int) ListenMode::nullTest; x.delayMs = 0.0f; x.fine = 0.0f; });
    apply (6, [] (DovaSettings& x)
        { x.bypass = true; x.centerHz = 40.0f; });
    apply (7, [] (DovaSettings& x)
        { x.bypass = false; x.rotateDeg = 0.0f; });
    apply (8, [] (DovaSettings& x)
        { x.listenMode = (int) ListenMode::off; x.delayMs = 20.0f; x.fine = 1.0f; });
    apply (9, [] (DovaSettings& x)
        { x.trimDb = 12.0f; x.rotateDeg = 180.0f; x.polarity = false; });
    apply (10, [] (DovaSettings& x)
        { x.listenMode = (int) ListenMode::sum; x.delayMs = 0.7f; });
    apply (11, [] (DovaSettings& x)
        { x.listenMode = (int) ListenMode::off; x.centerHz = 2000.0f; });
    apply (12, [=] (DovaSettings& x)
        { x.trimDb = nan; x.delayMs = 55.0f; x.rotateDeg = -30.0f; x.listenMode = 7; });
    apply (13, [] (DovaSettings& x)
        { x.trimDb = -24.0f; x.rotateDeg = 45.0f; x.centerHz = 5.0f; x.listenMode = (int) ListenMode::nullTest; });
    apply (14, [] (DovaSettings& x)
        { x.bypass = true; });
    apply (15, [] (DovaSettings& x)
        { x = {}; });

    // From then on, automation faster than the ramps: a new random target every 7 ms.
    if (step >= 16)
    {
        juce::Random random ((juce::int64) (sample / (int) (0.007 * fs)) + 991);
        s.delayMs = random.nextFloat() * 20.0f;
        s.fine = random.nextFloat();
        s.rotateDeg = random.nextFloat() * 180.0f;
        s.centerHz = 40.0f + random.nextFloat() * 1960.0f;
        s.trimDb = -24.0f + random.nextFloat() * 36.0f;
        s.polarity = random.nextBool();
        s.bypass = random.nextInt (5) == 0;
        s.listenMode = random.nextInt (3);
    }

    // Then a low, steady rotation into a long silence: the all-pass state decays through the
    // denormal range, where the place at which it is flushed shows in the output.
    if (sample >= (int) (1.6 * fs))
    {
        s = {};
        s.rotateDeg = 180.0f;
        s.centerHz = 40.0f;
        s.delayMs = 1.3f;
        s.trimDb = 6.0f;
    }

    return s;
}

/** Sines, noise, clicks after silence, digital silence, low-level tone, non-finite and huge samples,
    and a long silence at the end. */
void fillScript (juce::AudioBuffer<float>& track, juce::AudioBuffer<float>& reference, double fs)
{
    const auto at = [fs] (double seconds)
    { return (int) (seconds * fs); };
    const auto length = track.getNumSamples();
    const auto twoPi = juce::MathConstants<double>::twoPi;

    juce::Random random (4242);
    track.clear();
    reference.clear();

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / fs;
        float l = 0.0f, r = 0.0f, refL = 0.0f, refR = 0.0f;

        if (i < at (0.25))
        {
            l = 0.5f * (float) std::sin (twoPi * 220.0 * t);
            r = 0.4f * (float) std::sin (twoPi * 331.0 * t);
            refL = 0.45f * (float) std::sin (twoPi * 220.0 * t + 0.8);
            refR = 0.3f * (float) std::sin (twoPi * 331.0 * t - 0.5);
        }
        else if (i < at (0.5) || (i >= at (1.3) && i < at (1.7)))
        {
            l = random.nextFloat() - 0.5f;
            r = random.nextFloat() - 0.5f;
            refL = 0.7f * l + 0.2f * (random.nextFloat() - 0.5f);
            refR = 0.5f * r;
        }
        else if (i >= at (0.8) && i < at (1.0))
        {
            l = r = 0.001f * (float) std::sin (twoPi * 97.0 * t);
            refL = refR = 0.0008f * (float) std::sin (twoPi * 97.0 * t + 0.3);
        }

        track.setSample (0, i, l);
        track.setSample (1, i, r);
        reference.setSample (0, i, refL);
        reference.setSample (1, i, refR);
    }

    // Clicks after silence, one inside the hold-off, the reference a little later.
    for (const auto seconds : { 0.6, 0.63, 0.75 })
    {
        for (int c = 0; c < 2; ++c)
        {
            track.setSample (c, at (seconds), c == 0 ? 0.8f : 0.6f);
            reference.setSample (c, at (seconds) + 17, 0.5f);
        }
    }

    for (int c = 2; c < track.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
            track.setSample (c, i, random.nextFloat() - 0.5f);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    track.setSample (0, at (0.1), nan);
    track.setSample (1, at (0.3), inf);
    track.setSample (0, at (0.85), -inf);
    track.setSample (1, at (0.9), nan);
    track.setSample (0, at (1.4), 3.0e38f);
    track.setSample (1, at (1.45), -std::numeric_limits<float>::max());
    reference.setSample (0, at (0.2), nan);
    reference.setSample (1, at (0.86), inf);
    reference.setSample (0, at (1.41), 3.0e38f);
}

struct Shape
{
    int preparedChannels, trackChannels, referenceChannels, maxBlock, hostBlock;
};

struct Digests
{
    juce::String output, meters, scope;
    int captures = 0;
};

/** Runs the script through a fresh engine and digests what it produced. */
Digests runScript (double fs, const Shape& shape)
{
    const auto length = (int) (scriptSeconds * fs);
    juce::AudioBuffer<float> track (std::max (2, shape.trackChannels), length), reference (2, length);
    fillScript (track, reference, fs);
    track.setSize (shape.trackChannels, length, true);
    reference.setSize (shape.referenceChannels, length, true);

    PhaseEngine engine;
    engine.prepare (fs, shape.maxBlock, shape.preparedChannels);

    Digest meters, scope;
    HitScope::Trace trace;
    int lastAccepted = 0, captures = 0;
    bool wasReset = false;

    for (int start = 0; start < length; start += shape.hostBlock)
    {
        // The reference goes away for a while, and the engine is reset once mid-run.
        const auto connected = start < (int) (1.05 * fs) || start >= (int) (1.15 * fs);
        if (! wasReset && start >= (int) (1.2 * fs))
        {
            engine.reset();
            wasReset = true;
        }

        run (
            engine, track, connected ? &reference : nullptr, [&] (int at)
            { return scriptedSettings (at, fs); },
            shape.hostBlock,
            start,
            std::min (length, start + shape.hostBlock));

        auto& m = engine.meters;
        for (int c = 0; c < 2; ++c)
        {
            meters.add (m.inPeak[c].exchange (0.0f));
            meters.add (m.outPeak[c].exchange (0.0f));
        }
        meters.add (m.refPeak.exchange (0.0f));
        meters.add (m.correlation.load());
        meters.add (m.correlationValid.load());
        meters.add (m.sidechainState.load());

        scope.add (engine.hitScope.getSequence());
        if (engine.hitScope.readTrace (trace, lastAccepted))
        {
            ++captures;
            scope.add (lastAccepted);
            for (const auto* column : { trace.minOut, trace.maxOut, trace.minRef, trace.maxRef })
                for (int j = 0; j < HitScope::numColumns; ++j)
                    scope.add (column[j]);
            scope.add (trace.peakOut);
            scope.add (trace.peakRef);
        }
    }

    Digest output;
    for (int c = 0; c < track.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
            output.add (track.getSample (c, i));

    return { output.hex(), meters.hex(), scope.hex(), captures };
}
} // namespace

TEST (EngineDigest, AFixedScriptGivesTheRecordedOutputMetersAndCaptures)
{
    const Shape shapes[] = {
        { 2, 2, 2, 512, 512 },
        { 2, 2, 1, 64, 1000 }, // chunks inside host blocks, a mono reference
        { 2, 2, 2, 512, 7 },
        { 1, 1, 2, 256, 333 }, // a mono engine
        { 2, 3, 2, 480, 480 }, // a channel beyond the prepared two passes through
    };

    // Recorded from the engine: a digest that moves means the sound, a meter or a capture moved.
    const struct
    {
        double fs;
        Digests expected[std::size (shapes)];
    } cases[] = {
        { 44100.0,
            { { "3e307d67dbae3eb5", "908dbe5c20a865c0", "ead80c871e901bba" },
                { "6ba176630b31fbce", "afdb8cf4ed37ba72", "cf14240b5eb1cbfb" },
                { "a91c52a2fbff2e70", "87b122cb8ef3a642", "7191585b4b59b636" },
                { "1628b1aa86250da2", "237d195c084f530d", "d1e15363b3b9a1cb" },
                { "fc19f88c363bde88", "a09f68c60cf3f97d", "68b6a4769a5ee3fe" } } },
        { 48000.0,
            { { "566464ed038523e8", "cf55e38c55cf239c", "1cb23cad12deaf8c" },
                { "8bd4ce90a0896caf", "46c1a8ab527528a1", "4dae651f8011e972" },
                { "d354d1783857c1c5", "0ecaba78b57345f7", "71d19eda33e27ccf" },
                { "329fbae73060b8e2", "3680e0ace8ea95e0", "93564cd5abc559b8" },
                { "aaeb3695a3a90c66", "a6a4a2bd443af039", "f88ec925573f9274" } } },
        { 96000.0,
            { { "b5801c28f3323042", "e30e75a0b85e0f0c", "39bd910b54b0a9ec" },
                { "afd453b802b8b70b", "26abf88f7c25585d", "b1c968044a449bea" },
                { "e103cd5e12fab3c9", "8f82e17edb13f1af", "7627c764c92aaf7f" },
                { "55a3891545fb0f46", "1b40da7f76c706d9", "e5d099f0b55ef640" },
                { "d5c800ea1f57f3b0", "8d2ebf814fe86083", "ce5ed90d4766754d" } } },
    };

    for (const auto& c : cases)
    {
        for (size_t k = 0; k < std::size (shapes); ++k)
        {
            const auto& shape = shapes[k];
            const auto actual = runScript (c.fs, shape);
            const auto where = juce::String (c.fs) + " Hz, shape " + juce::String ((int) k);

            EXPECT_EQ (actual.output, c.expected[k].output) << "output at " << where;
            EXPECT_EQ (actual.meters, c.expected[k].meters) << "meters at " << where;
            EXPECT_EQ (actual.scope, c.expected[k].scope) << "hit scope at " << where;
            EXPECT_GE (actual.captures, 3) << "the script must reach the hit scope at " << where;
        }
    }
}
