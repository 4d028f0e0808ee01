#include "HitScope.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float triggerLevel = 0.00316f;
constexpr float triggerRatio = 1.8f;
constexpr double preSeconds = 0.003;
constexpr double postSeconds = 0.022;
constexpr double holdoffSeconds = 0.12;

void prepareEnvelope (juce::dsp::BallisticsFilter<float>& envelope, double fs, float attackMs, float releaseMs)
{
    envelope.prepare ({ fs, 1, 1 });
    envelope.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    envelope.setAttackTime (attackMs);
    envelope.setReleaseTime (releaseMs);
    envelope.reset();
}
} // namespace

void HitScope::prepare (double newSampleRate)
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 48000.0;

    preSamples = std::max (1, (int) dova::roundHalfEven (preSeconds * sampleRate));
    postSamples = std::max (1, (int) dova::roundHalfEven (postSeconds * sampleRate));

    int size = 1;
    while (size < preSamples + postSamples + 8)
        size *= 2;

    outRing.assign ((size_t) size, 0.0f);
    refRing.assign ((size_t) size, 0.0f);
    mask = size - 1;

    holdoff = (std::int64_t) (holdoffSeconds * sampleRate);

    prepareEnvelope (fastEnv, sampleRate, 0.2f, 15.0f);
    prepareEnvelope (slowEnv, sampleRate, 25.0f, 250.0f);

    writeIndex = 0;
    countdown = 0;
    sinceTrigger = holdoff;
}

void HitScope::reset()
{
    std::fill (outRing.begin(), outRing.end(), 0.0f);
    std::fill (refRing.begin(), refRing.end(), 0.0f);
    fastEnv.reset();
    slowEnv.reset();
    writeIndex = 0;
    countdown = 0;
    sinceTrigger = holdoff;
}

void HitScope::push (float inMono, float outMono, float refMono)
{
    push (&inMono, &outMono, &refMono, 1);
}

void HitScope::push (const float* inMono, const float* outMono, const float* refMono, int n)
{
    if (outRing.empty())
        return;

    // The trigger only hears the input, so the rings are filled in runs; a capture sees them
    // filled up to its own sample and not beyond, as the ring may hold little more than a window.
    int written = 0;

    for (int i = 0; i < n; ++i)
    {
        const auto fast = fastEnv.processSample (0, inMono[i]);
        const auto slow = slowEnv.processSample (0, inMono[i]);

        if (countdown > 0)
        {
            if (--countdown == 0)
            {
                writeRings (outMono + written, refMono + written, i + 1 - written);
                written = i + 1;
                capture();
            }
        }
        else if (sinceTrigger >= holdoff && fast > triggerLevel && fast > triggerRatio * slow)
        {
            countdown = postSamples;
            sinceTrigger = 0;
        }

        if (sinceTrigger < holdoff)
            ++sinceTrigger;
    }

    writeRings (outMono + written, refMono + written, n - written);
}

void HitScope::writeRings (const float* outMono, const float* refMono, int n) noexcept
{
    while (n > 0)
    {
        const auto run = std::min (n, mask + 1 - writeIndex);
        std::copy (outMono, outMono + run, outRing.begin() + writeIndex);
        std::copy (refMono, refMono + run, refRing.begin() + writeIndex);
        writeIndex = (writeIndex + run) & mask;
        outMono += run;
        refMono += run;
        n -= run;
    }
}

void HitScope::capture()
{
    const auto n = preSamples + postSamples;
    const auto start = (writeIndex - n) & mask;
    const auto seq = sequence.load (std::memory_order_relaxed);

    // Odd while the trace is written. Every trace store below is a release, so a reader that
    // loads any of the new values (with acquire) also sees this odd number when it looks again,
    // and drops its copy.
    sequence.store (seq + 1, std::memory_order_relaxed);

    float peakOut = 0.0f, peakRef = 0.0f;

    for (int j = 0; j < numColumns; ++j)
    {
        const auto lo = (int) (((std::int64_t) n * j) / numColumns);
        const auto hi = std::max ((int) (((std::int64_t) n * (j + 1)) / numColumns), lo + 1);

        auto loOut = outRing[(size_t) ((start + lo) & mask)];
        auto hiOut = loOut;
        auto loRef = refRing[(size_t) ((start + lo) & mask)];
        auto hiRef = loRef;

        for (int k = lo + 1; k < hi; ++k)
        {
            const auto slot = (size_t) ((start + k) & mask);
            loOut = std::min (loOut, outRing[slot]);
            hiOut = std::max (hiOut, outRing[slot]);
            loRef = std::min (loRef, refRing[slot]);
            hiRef = std::max (hiRef, refRing[slot]);
        }

        trace.minOut[j].store (loOut, std::memory_order_release);
        trace.maxOut[j].store (hiOut, std::memory_order_release);
        trace.minRef[j].store (loRef, std::memory_order_release);
        trace.maxRef[j].store (hiRef, std::memory_order_release);

        peakOut = std::max ({ peakOut, std::abs (loOut), std::abs (hiOut) });
        peakRef = std::max ({ peakRef, std::abs (loRef), std::abs (hiRef) });
    }

    trace.peakOut.store (peakOut, std::memory_order_release);
    trace.peakRef.store (peakRef, std::memory_order_release);

    sequence.store (seq + 2, std::memory_order_release);
}

bool HitScope::readTrace (Trace& destination, int& lastAccepted) const
{
    const auto before = sequence.load (std::memory_order_acquire);
    if (before == 0 || (before & 1) != 0 || before == lastAccepted)
        return false;

    // Copy into a scratch record first, so a torn copy never reaches the caller's. Each load is an
    // acquire: one that meets a value of a newer capture makes that capture's odd number visible to
    // the check below, and no load can slip past the check.
    Trace copy;
    for (int j = 0; j < numColumns; ++j)
    {
        copy.minOut[j] = trace.minOut[j].load (std::memory_order_acquire);
        copy.maxOut[j] = trace.maxOut[j].load (std::memory_order_acquire);
        copy.minRef[j] = trace.minRef[j].load (std::memory_order_acquire);
        copy.maxRef[j] = trace.maxRef[j].load (std::memory_order_acquire);
    }
    copy.peakOut = trace.peakOut.load (std::memory_order_acquire);
    copy.peakRef = trace.peakRef.load (std::memory_order_acquire);

    if (sequence.load (std::memory_order_acquire) != before)
        return false;

    destination = copy;
    lastAccepted = before;
    return true;
}
