/*
 * Two timings of one HitScope fed at 48 kHz: the cost of pushing samples in, and the cost of
 * copying a finished capture out. Both size their buffers from the hold-off and post-trigger
 * lengths the scope reports, so prepare has to run first. A single non-zero input sample at the
 * front starts the capture.
 */
#include "HitScope.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

/** What the audio thread pays for the hit scope over one hold-off with one capture in it. */
void captureEveryHoldoff (benchmark::State& state)
{
    HitScope scope;
    scope.prepare (sampleRate);
    const auto length = (int) scope.getHoldoff() + 1 + scope.getPostSamples();

    std::vector<float> in ((size_t) length, 0.0f), out ((size_t) length), ref ((size_t) length);
    in[0] = 0.5f;
    for (int i = 0; i < length; ++i)
    {
        // The ramps repeat after 97 and 89 samples, so the two signals drift against each other
        // and stay within 0.48 and 0.44 of zero.
        out[(size_t) i] = (float) (i % 97) * 0.01f - 0.48f;
        ref[(size_t) i] = (float) (i % 89) * -0.01f + 0.44f;
    }

    for (auto _ : state)
    {
        scope.push (in.data(), out.data(), ref.data(), length);
        benchmark::DoNotOptimize (scope.getSequence());
    }

    // The sequence advances by two per capture, so 14 means 7 captures.
    state.counters["captures"] = benchmark::Counter ((double) scope.getSequence() / 2.0);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * length * 1.0e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The window's side: one complete copy of a capture. */
void readTrace (benchmark::State& state)
{
    HitScope scope;
    scope.prepare (sampleRate);
    const auto length = (int) scope.getHoldoff() + 1 + scope.getPostSamples();
    std::vector<float> in ((size_t) length, 0.0f), out ((size_t) length, 0.25f), ref ((size_t) length, -0.25f);
    in[0] = 0.5f;
    scope.push (in.data(), out.data(), ref.data(), length);

    HitScope::Trace trace;
    for (auto _ : state)
    {
        // Reset each round, so no read depends on what an earlier one left here.
        auto last = 0;
        benchmark::DoNotOptimize (scope.readTrace (trace, last));
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (captureEveryHoldoff)->Name ("HitScope/captureEveryHoldoff");
BENCHMARK (readTrace)->Name ("HitScope/readTrace");
