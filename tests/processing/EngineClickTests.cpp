/*
 * Runs a steady low tone through the engine while its settings change, and compares the largest
 * jump between samples with a bound worked out from the tone's own slope. One test walks through a
 * fixed script of changes, the next moves the targets at random every block, and the last shows
 * that the bound rejects an abrupt flip. The bound is taken from the output under test, window by
 * window, so it follows level changes made by the settings.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
// A low tone moves little from sample to sample, which leaves a click plenty of room to stand out:
// at 48 kHz and level 0.25 the steepest step is about 0.0072.
constexpr double toneHz = 220.0;
constexpr float toneLevel = 0.25f;

/** Each step changes one control of the one before, so every control moves at least twice. */
std::vector<DovaSettings> scriptedSteps()
{
    // Element 0 holds the default settings, so element k is the state after the k-th change.
    std::vector<DovaSettings> steps (1);
    const auto next = [&steps] (auto change)
    {
        auto s = steps.back();
        change (s);
        steps.push_back (s);
    };

    next ([] (DovaSettings& s)
        { s.delayMs = 7.3f; });
    next ([] (DovaSettings& s)
        { s.fine = 0.6f; });
    next ([] (DovaSettings& s)
        { s.rotateDeg = 180.0f; });
    next ([] (DovaSettings& s)
        { s.centerHz = 2000.0f; });
    next ([] (DovaSettings& s)
        { s.centerHz = 40.0f; });
    next ([] (DovaSettings& s)
        { s.rotateDeg = 30.0f; });
    next ([] (DovaSettings& s)
        { s.trimDb = 12.0f; });
    next ([] (DovaSettings& s)
        { s.trimDb = -24.0f; });
    next ([] (DovaSettings& s)
        { s.trimDb = 0.0f; });
    next ([] (DovaSettings& s)
        { s.polarity = true; });
    next ([] (DovaSettings& s)
        { s.bypass = true; });
    next ([] (DovaSettings& s)
        { s.bypass = false; });
    next ([] (DovaSettings& s)
        { s.listenMode = (int) ListenMode::sum; });
    next ([] (DovaSettings& s)
        { s.listenMode = (int) ListenMode::nullTest; });
    next ([] (DovaSettings& s)
        { s.listenMode = (int) ListenMode::off; });
    next ([] (DovaSettings& s)
        { s.rotateDeg = 0.0f; });
    next ([] (DovaSettings& s)
        { s.delayMs = 0.0f; s.fine = 0.0f; });
    next ([] (DovaSettings& s)
        { s.polarity = false; });
    // The last two steps move many controls at once: out to far settings, then everything back to
    // the defaults.
    next ([] (DovaSettings& s)
        { s.delayMs = 20.0f; s.fine = 1.0f; s.rotateDeg = 90.0f; s.trimDb = 12.0f; s.listenMode = 1; });
    next ([] (DovaSettings& s)
        { s = {}; });
    return steps;
}

/** The largest step a steady tone of this level can take between two samples. */
float toneStep (double fs, float level)
{
    // Two samples of a sine that lie one period of fs apart differ by at most 2 * level * sin (pi
    // * f / fs), reached around the zero crossing.
    return level * 2.0f * (float) std::sin (juce::MathConstants<double>::pi * toneHz / fs);
}

/** What a smooth output may step by in [from, to): the tone's own step at the loudest level
        seen there, with room for the ramps' slopes; a click jumps far beyond it. */
float smoothBound (const juce::AudioBuffer<float>& buffer, int channel, double fs, int from, int to)
{
    // A click that raises the peak hardly loosens the bound: at 48 kHz one more unit of peak adds
    // only about 0.037. The constant 0.002 keeps the bound usable where the output is close to
    // silence. A peak of 0.25 gives about 0.0114.
    const auto peak = buffer.getMagnitude (channel, from, to - from);
    return 1.3f * toneStep (fs, peak) + 0.002f;
}
} // namespace

TEST (EngineClicks, ScriptedAutomationOfEveryControlStaysSmooth)
{
    const auto steps = scriptedSteps();

    for (const auto fs : { 44100.0, 48000.0, 96000.0 })
    {
        const auto stepLength = (int) (0.1 * fs);
        const auto length = stepLength * (int) steps.size();

        PhaseEngine engine;
        engine.prepare (fs, 512, 2);
        juce::AudioBuffer<float> track (2, length), reference (2, length);
        fillSine (track, fs, toneHz, toneLevel);
        // The reference is the same tone at another phase, so the listen modes blend two signals
        // that differ.
        fillSine (reference, fs, toneHz, toneLevel, 1.3);

        // The length is a whole number of steps, so the index stays inside the script for every
        // start before the end. At 48 kHz, sample 4800 is the first to belong to step 1.
        run (
            engine, track, &reference, [&] (int start)
            { return steps[(size_t) (start / stepLength)]; },
            256);

        for (int c = 0; c < 2; ++c)
        {
            for (size_t k = 1; k < steps.size(); ++k)
            {
                // The window opens 8 samples early to include the change itself and covers half
                // the step for the ramps: step 1 at 48 kHz is checked over [4792, 7200). Step 0
                // has no change before it and is skipped.
                const auto from = (int) k * stepLength - 8, to = (int) k * stepLength + stepLength / 2;
                EXPECT_LT (largestJump (track, c, from, to), smoothBound (track, c, fs, from, to)) << "step " << k << " at " << fs << ", channel " << c;
            }
        }
        EXPECT_TRUE (allFinite (track));
    }
}

TEST (EngineClicks, ChangesEveryBlockStaySmooth)
{
    // Automation faster than the ramps: targets move again while ramps and crossfades still run.
    for (const auto fs : { 44100.0, 48000.0 })
    {
        const auto length = (int) (3.0 * fs);
        PhaseEngine engine;
        engine.prepare (fs, 512, 2);
        juce::AudioBuffer<float> track (2, length), reference (2, length);
        fillSine (track, fs, toneHz, toneLevel);
        fillSine (reference, fs, toneHz, toneLevel, 0.4);

        // Seeded afresh for each rate, so both rates draw the same sequence of settings and a
        // failure can be repeated.
        juce::Random random (77);
        DovaSettings s;
        run (
            engine, track, &reference, [&] (int)
            {
                // The delay wanders by up to 2 ms per call and is clamped to its range, while the
                // next four controls can jump anywhere in theirs. Polarity flips about one time in
                // four, bypass one in six, and the listen mode is redrawn one in five.
                s.delayMs = juce::jlimit (0.0f, 20.0f, s.delayMs + (random.nextFloat() - 0.5f) * 4.0f);
                s.fine = random.nextFloat();
                s.rotateDeg = random.nextFloat() * 180.0f;
                s.centerHz = 40.0f + random.nextFloat() * 1960.0f;
                s.trimDb = -24.0f + random.nextFloat() * 36.0f;
                s.polarity = random.nextInt (4) == 0 ? ! s.polarity : s.polarity;
                s.bypass = random.nextInt (6) == 0 ? ! s.bypass : s.bypass;
                s.listenMode = random.nextInt (5) == 0 ? random.nextInt (3) : s.listenMode;
                return s; },
            128);

        for (int c = 0; c < 2; ++c)
        {
            // Short windows keep the peak local, so a loud passage elsewhere cannot loosen the
            // bound for a quiet one. Starting at 1 keeps from - 1 a valid index.
            for (int from = 1; from < length; from += 1024)
            {
                const auto to = std::min (length, from + 1024);
                ASSERT_LT (largestJump (track, c, from, to), smoothBound (track, c, fs, from - 1, to))
                    << fs << ", channel " << c << " from sample " << from;
            }
        }
        EXPECT_TRUE (allFinite (track));
    }
}

TEST (EngineClicks, AnInstantChangeWouldBeCaught)
{
    // The bound above is meaningful: an unramped polarity flip of the same tone exceeds it by far.
    const auto fs = 48000.0;
    juce::AudioBuffer<float> flipped (1, 4800);
    // The phase matters: sample 2400 falls after exactly 11 cycles, so a phase of 0 would put the
    // flip on a zero crossing and hide it. At 1.0 the tone is near 0.21 there, and the flip jumps
    // by about 0.42 against ten times the bound, about 0.11.
    fillSine (flipped, fs, toneHz, toneLevel, 1.0);
    for (int i = 2400; i < 4800; ++i)
        flipped.setSample (0, i, -flipped.getSample (0, i));

    EXPECT_GT (largestJump (flipped, 0), 10.0f * smoothBound (flipped, 0, fs, 0, 4800));
}
