#include "PhaseEngine.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void fillNoise (juce::AudioBuffer<float>& buffer, int seed)
{
    juce::Random random (seed);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
}

enum class Load
{
    defaults,
    steady, // settled non-default settings, reference connected, no ramp running
    everyStage // every ramp, a crossfade, the SUM blend and the bypass fade running all the time
};

/** Stereo blocks of 512 at 48 kHz; reports time per stereo frame and the multiple of real time. */
void runEngine (benchmark::State& state, Load load)
{
    const auto withReference = load != Load::defaults;
    juce::ScopedNoDenormals noDenormals; // as the processor runs it

    PhaseEngine engine;
    engine.prepare (sampleRate, blockSize, 2);

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize), reference (2, blockSize);
    fillNoise (source, 1);
    fillNoise (reference, 2);

    DovaSettings settings;
    if (load == Load::steady)
    {
        settings.delayMs = 3.7f;
        settings.fine = 0.25f;
        settings.rotateDeg = 90.0f;
        settings.centerHz = 300.0f;
        settings.trimDb = -3.0f;
        settings.polarity = true;
    }

    std::int64_t blocks = 0;

    for (auto _ : state)
    {
        if (load == Load::everyStage)
        {
            // Targets move every block, so the rotation and centre ramps, a tap crossfade and
            // the bypass fade are always running, with the SUM blend and the reference metering on.
            const auto odd = (blocks & 1) != 0;
            settings.rotateDeg = odd ? 40.0f : 150.0f;
            settings.centerHz = odd ? 300.0f : 1200.0f;
            settings.delayMs = odd ? 3.7f : 11.2f;
            settings.fine = odd ? 0.25f : 0.8f;
            settings.trimDb = odd ? -3.0f : 2.0f;
            settings.polarity = odd;
            settings.bypass = (blocks / 2 & 1) != 0;
            settings.listenMode = (int) ListenMode::sum;
        }

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, 0, blockSize);

        engine.process (buffer,
            withReference ? &reference : nullptr,
            withReference ? PhaseEngine::ReferenceBus::sidechain : PhaseEngine::ReferenceBus::none,
            settings);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blocks;
    }

    const auto frames = (double) blocks * blockSize;
    state.SetItemsProcessed ((std::int64_t) frames);
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void defaults (benchmark::State& state) { runEngine (state, Load::defaults); }
void steadySettings (benchmark::State& state) { runEngine (state, Load::steady); }
void everyStageActive (benchmark::State& state) { runEngine (state, Load::everyStage); }
} // namespace

BENCHMARK (defaults)->Name ("PhaseEngine/defaults");
BENCHMARK (steadySettings)->Name ("PhaseEngine/steadySettings");
BENCHMARK (everyStageActive)->Name ("PhaseEngine/everyStageActive");
