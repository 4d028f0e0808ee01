#include "PhaseEngine.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float silenceThreshold = 3.16e-4f;
    constexpr int frameLength = 1024;
    constexpr double corrFloorPerFrame = 1.024e-6;
    constexpr float defaultCenterHz = 120.0f;

    /** Far above any real signal (+300 dBFS), yet low enough that nothing in the chain can overflow:
        a finite sample near the float limit would otherwise turn the filter and interpolator state
        infinite and silence the track until the next reset. */
    constexpr float largestChainInput = 1.0e15f;

    /** Settings arrive from restored states, compare slots and host text: a NaN would slip through
        every clamp and reach the delay line's index arithmetic, so it counts as the default. */
    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    float cleaned (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    void raise (std::atomic<float>& stored, float value) noexcept
    {
        if (value > stored.load (std::memory_order_relaxed))
            stored.store (value, std::memory_order_relaxed);
    }

    std::int64_t silenceSamples (double fs) noexcept
    {
        return (std::int64_t) std::floor (4.0 * fs);
    }
}

void PhaseEngine::prepare (double newSampleRate, int newMaxBlock, int newNumChannels)
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 48000.0;
    numChannels = newNumChannels <= 0 ? 1 : std::min (newNumChannels, 2);
    maxBlock = newMaxBlock >= 2 ? newMaxBlock : 1;

    maxDelaySamples = std::round ((0.02 * sampleRate + 1.0) * 1024.0) / 1024.0;

    const juce::dsp::ProcessSpec setup { sampleRate, (juce::uint32) maxBlock, (juce::uint32) numChannels };

    for (auto& tap : taps)
    {
        tap.line.setMaximumDelayInSamples ((int) std::ceil (maxDelaySamples) + 4);
        tap.line.prepare (setup);
    }

    for (auto& section : allpass)
    {
        section.prepare (setup);
        section.setType (juce::dsp::FirstOrderTPTFilterType::allpass);
        section.setCutoffFrequency ((float) (0.4999 * sampleRate));
    }

    dry.setSize (numChannels, maxBlock, false, true, false);

    ringLength = juce::jlimit (1, maxFrames, (int) dova::roundHalfEven (sampleRate / frameLength));

    polarityGain.reset (sampleRate, 0.01);
    rotateDeg.reset (sampleRate, 0.03);
    centerHz.reset (sampleRate, 0.08);
    trimGain.reset (sampleRate, 0.02);
    wet.reset (sampleRate, 0.02);
    listenMix.reset (sampleRate, 0.02);
    crossfadeLen = std::max (1, (int) dova::roundHalfEven (0.02 * sampleRate));

    hitScope.prepare (sampleRate);

    prepared = true;
    reset();
}

void PhaseEngine::reset()
{
    if (! prepared)
        return;

    for (auto& tap : taps)
    {
        tap.line.reset();
        tap.line.setDelay (0.0f);
        tap.delay = 0.0;
    }

    activeTap = 0;
    crossfading = false;
    crossfadePos = 0;

    for (auto& section : allpass)
        section.reset();

    currentCorner = 0.0;
    rotationActive = false;
    listenEngaged = (int) ListenMode::off;

    for (auto& row : corrRing)
        std::fill (std::begin (row), std::end (row), 0.0);

    ringIndex = 0;
    frameCount = 0;
    accCross = accOut = accRef = 0.0;
    frameHasData = false;

    // Far beyond the silence time: a reference reads silent until its first sound.
    samplesSinceReference = ((std::int64_t) 1 << 62) - 1;

    for (auto& peak : meters.inPeak)
        peak.exchange (0.0f);
    for (auto& peak : meters.outPeak)
        peak.exchange (0.0f);
    meters.correlation.exchange (0.0f);
    meters.refPeak.exchange (0.0f);
    meters.correlationValid.exchange (false);

    hitScope.reset();

    needsSnap = true;
}

void PhaseEngine::process (juce::AudioBuffer<float>& buffer,
                           const juce::AudioBuffer<float>* reference,
                           ReferenceBus bus,
                           const DovaSettings& settings)
{
    const auto total = buffer.getNumSamples();

    if (! prepared || total <= 0 || buffer.getNumChannels() <= 0)
        return;

    if (reference != nullptr && (reference->getNumChannels() <= 0 || reference->getNumSamples() < total))
        reference = nullptr;

    // Only the processed channels go into the view: it then never needs heap memory for its channel list.
    const auto channels = std::min (buffer.getNumChannels(), numChannels);
    auto* const* data = buffer.getArrayOfWritePointers();

    for (int offset = 0; offset < total; offset += maxBlock)
    {
        juce::AudioBuffer<float> chunk (data, channels, offset, std::min (maxBlock, total - offset));
        runBlock (chunk, reference, offset, bus, settings);
    }
}

void PhaseEngine::runBlock (juce::AudioBuffer<float>& chunk,
                            const juce::AudioBuffer<float>* reference,
                            int offset,
                            ReferenceBus bus,
                            const DovaSettings& settings)
{
    const auto n = chunk.getNumSamples();
    const auto channels = std::min (chunk.getNumChannels(), numChannels);

    polarityGain.setTargetValue (settings.polarity ? -1.0f : 1.0f);
    rotateDeg.setTargetValue (juce::jlimit (0.0f, 180.0f, finiteOr (settings.rotateDeg, 0.0f)));
    centerHz.setTargetValue (juce::jlimit (40.0f, 2000.0f, finiteOr (settings.centerHz, defaultCenterHz)));
    const auto trimDb = juce::jlimit (-24.0f, 12.0f, finiteOr (settings.trimDb, 0.0f));
    trimGain.setTargetValue (std::pow (10.0f, trimDb * 0.05f));
    wet.setTargetValue (settings.bypass ? 0.0f : 1.0f);

    auto targetDelay = delaySamples (sampleRate, settings.delayMs, settings.fine);
    targetDelay = targetDelay >= 0.0 ? std::min (targetDelay, maxDelaySamples) : 0.0;

    const auto useReference = bus == ReferenceBus::sidechain && reference != nullptr;
    const float* refL = useReference ? reference->getReadPointer (0) + offset : nullptr;
    const float* refR = useReference && reference->getNumChannels() > 1 ? reference->getReadPointer (1) + offset : refL;
    const auto requested = useReference ? juce::jlimit (0, 2, settings.listenMode) : (int) ListenMode::off;

    if (needsSnap)
    {
        for (auto* ramp : { &polarityGain, &rotateDeg, &trimGain, &wet })
            ramp->setCurrentAndTargetValue (ramp->getTargetValue());
        centerHz.setCurrentAndTargetValue (centerHz.getTargetValue());

        for (auto& tap : taps)
        {
            tap.delay = targetDelay;
            tap.line.setDelay ((float) targetDelay);
        }

        crossfading = false;
        crossfadePos = 0;
        listenEngaged = requested;
        listenMix.setCurrentAndTargetValue (requested != (int) ListenMode::off ? 1.0f : 0.0f);
        setCorner (cornerFor (sampleRate, rotateDeg.getTargetValue(), centerHz.getTargetValue()));
        needsSnap = false;
    }

    float* ch[2] = { nullptr, nullptr };

    for (int c = 0; c < channels; ++c)
    {
        ch[c] = chunk.getWritePointer (c);
        float peak = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            ch[c][i] = cleaned (ch[c][i]);
            peak = std::max (peak, std::abs (ch[c][i]));
        }

        juce::FloatVectorOperations::copy (dry.getWritePointer (c), ch[c], n);
        raise (meters.inPeak[c], peak);

        // The bypass keeps the input as it came; only what enters the chain is bounded.
        if (peak > largestChainInput)
            juce::FloatVectorOperations::clip (ch[c], ch[c], -largestChainInput, largestChainInput, n);
    }

    const auto silenceTime = silenceSamples (sampleRate);
    const auto silenceCap = 4 * silenceTime;
    float chunkRefPeak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        if (! crossfading && std::abs (targetDelay - taps[(size_t) activeTap].delay) > 1.0e-6)
        {
            auto& other = taps[(size_t) (1 - activeTap)];
            other.delay = targetDelay;
            other.line.setDelay ((float) targetDelay);
            crossfading = true;
            crossfadePos = 0;
        }

        const auto fraction = crossfading ? (float) crossfadePos / (float) crossfadeLen : 0.0f;

        const auto rampingRotation = rotateDeg.isSmoothing() || centerHz.isSmoothing();
        const auto rot = rotateDeg.getNextValue();
        const auto ctr = centerHz.getNextValue();

        if (rampingRotation)
            setCorner (cornerFor (sampleRate, rot, ctr));

        rotationActive = rotateDeg.getTargetValue() > 0.0f || rot > 0.0f;

        const auto g = polarityGain.getNextValue();
        const auto t = trimGain.getNextValue();

        const auto inMono = channels >= 2 ? (ch[0][i] + ch[1][i]) / 2.0f : ch[0][i];

        auto& active = taps[(size_t) activeTap];
        auto& other = taps[(size_t) (1 - activeTap)];
        float out[2] = { 0.0f, 0.0f };

        for (int c = 0; c < channels; ++c)
        {
            const auto x = ch[c][i] * g;

            active.line.pushSample (c, x);
            other.line.pushSample (c, x);
            auto y = active.line.popSample (c);
            const auto b = other.line.popSample (c);

            if (crossfading)
                y += (b - y) * fraction;
            else if (active.delay == 0.0)
                y = x; // a zero delay skips the interpolator, so defaults stay bit-exact

            // Both sections run on every sample, heard or not, so a rotation fades in from warm state.
            const auto z = allpass[1].processSample (c, allpass[0].processSample (c, y));

            out[c] = (rotationActive ? z : y) * t;
            ch[c][i] = out[c];
        }

        if (crossfading && ++crossfadePos >= crossfadeLen)
        {
            crossfading = false;
            activeTap = 1 - activeTap;
        }

        const auto outMono = channels >= 2 ? (out[0] + out[1]) / 2.0f : out[0];
        auto refMono = 0.0f;

        if (useReference)
        {
            const auto left = cleaned (refL[i]);
            const auto right = cleaned (refR[i]);
            // Bounded like the track, so a finite sample near the float limit cannot make the sum
            // infinite and the correlation NaN.
            refMono = (juce::jlimit (-largestChainInput, largestChainInput, left)
                       + juce::jlimit (-largestChainInput, largestChainInput, right)) / 2.0f;

            const auto p = std::max (std::abs (left), std::abs (right));
            chunkRefPeak = std::max (chunkRefPeak, p);

            if (p > silenceThreshold)
                samplesSinceReference = 0;
            else if (samplesSinceReference < silenceCap)
                ++samplesSinceReference;

            accCross += (double) outMono * (double) refMono;
            accOut += (double) outMono * (double) outMono;
            accRef += (double) refMono * (double) refMono;
            frameHasData = true;

            hitScope.push (inMono, outMono, refMono);
        }

        if (++frameCount >= frameLength)
            meterFrameEnded();

        if (listenEngaged != requested)
        {
            // The engaged blend fades out completely before another one may fade in.
            if (listenMix.getTargetValue() != 0.0f)
                listenMix.setTargetValue (0.0f);

            if (listenMix.getCurrentValue() <= 0.0f)
            {
                listenEngaged = requested;
                listenMix.setCurrentAndTargetValue (0.0f);
            }
        }

        if (listenEngaged != (int) ListenMode::off)
            listenMix.setTargetValue (listenEngaged == requested ? 1.0f : 0.0f);

        const auto m = listenMix.getNextValue();

        if (m > 0.0f)
        {
            const auto s = listenEngaged == (int) ListenMode::nullTest ? (refMono - outMono) / 2.0f
                                                                       : (refMono + outMono) / 2.0f;

            for (int c = 0; c < channels; ++c)
                ch[c][i] = out[c] + (s - out[c]) * m;
        }
    }

    if (useReference)
    {
        raise (meters.refPeak, chunkRefPeak);
        meters.sidechainState.store ((int) (samplesSinceReference < silenceTime ? SidechainState::active
                                                                                 : SidechainState::silent),
                                     std::memory_order_relaxed);
    }
    else
    {
        meters.sidechainState.store ((int) SidechainState::notConnected, std::memory_order_relaxed);
        meters.correlationValid.store (false, std::memory_order_relaxed);
    }

    for (int i = 0; i < n; ++i)
    {
        const auto w = wet.getNextValue();

        for (int c = 0; c < channels; ++c)
        {
            const auto processed = ch[c][i];

            if (w >= 1.0f)
                ch[c][i] = cleaned (processed);
            else if (w <= 0.0f)
                ch[c][i] = dry.getSample (c, i);
            else
                ch[c][i] = dry.getSample (c, i) + (cleaned (processed) - dry.getSample (c, i)) * w;
        }
    }

    for (int c = 0; c < channels; ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (ch[c], n);
        raise (meters.outPeak[c], std::max (std::abs (range.getStart()), std::abs (range.getEnd())));
    }
}

void PhaseEngine::meterFrameEnded()
{
    const auto slot = (size_t) ringIndex;
    corrRing[0][slot] = frameHasData ? accCross : 0.0;
    corrRing[1][slot] = frameHasData ? accOut : 0.0;
    corrRing[2][slot] = frameHasData ? accRef : 0.0;

    ringIndex = (ringIndex + 1) % ringLength;
    frameCount = 0;
    accCross = accOut = accRef = 0.0;
    frameHasData = false;

    for (auto& section : allpass)
        section.snapToZero();

    double cross = 0.0, out = 0.0, ref = 0.0;

    for (int k = 0; k < ringLength; ++k)
    {
        cross += corrRing[0][k];
        out += corrRing[1][k];
        ref += corrRing[2][k];
    }

    const auto floor = ringLength * corrFloorPerFrame;

    if (out > floor && ref > floor)
    {
        meters.correlation.store ((float) juce::jlimit (-1.0, 1.0, cross / std::sqrt (out * ref)),
                                  std::memory_order_relaxed);
        meters.correlationValid.store (true, std::memory_order_relaxed);
    }
    else
    {
        meters.correlationValid.store (false, std::memory_order_relaxed);
    }
}

void PhaseEngine::setCorner (double corner)
{
    // Written as "not greater than" so that a NaN corner parks the sections too.
    if (! (corner > 0.0))
        corner = 0.4999 * sampleRate;

    if (std::abs (corner - currentCorner) < 1.0e-9)
        return;

    currentCorner = corner;

    for (auto& section : allpass)
        section.setCutoffFrequency ((float) corner);
}

double PhaseEngine::delaySamples (double fs, float delayMs, float fine)
{
    const auto ms = juce::jlimit (0.0f, 20.0f, finiteOr (delayMs, 0.0f));
    const auto f = juce::jlimit (0.0f, 1.0f, finiteOr (fine, 0.0f));
    const auto d = (double) f + (double) ms * 0.001 * fs;
    return std::round (d * 1024.0) / 1024.0;
}

double PhaseEngine::cornerFor (double fs, float rotateDeg, float centerHz)
{
    if (! std::isfinite (fs) || fs <= 0.0 || ! std::isfinite (rotateDeg) || rotateDeg < 0.0f)
        return 0.0;

    const auto centre = (double) finiteOr (centerHz, defaultCenterHz);
    const auto theta = std::min ((double) rotateDeg, 180.0) * juce::MathConstants<double>::pi / 180.0;
    const auto w = centre < 1.0 ? juce::MathConstants<double>::pi
                                : std::min (0.45 * fs, centre) * juce::MathConstants<double>::pi;

    if (theta <= 0.0)
        return 0.0;

    const auto corner = fs / juce::MathConstants<double>::pi * std::atan (std::tan (w / fs) / std::tan (theta / 4.0));
    return std::min (corner, 0.4999 * fs);
}

double PhaseEngine::pairPhaseDeg (double fs, double corner, double frequency)
{
    if (! (corner > 0.0))
        return 0.0;

    const auto pi = juce::MathConstants<double>::pi;
    return juce::radiansToDegrees (-4.0 * std::atan (std::tan (pi * frequency / fs) / std::tan (pi * corner / fs)));
}
