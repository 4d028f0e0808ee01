#include "PhaseEngine.h"

#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

/** Non-finite samples become 0; written as a comparison, which loops vectorise, where std::isfinite is a call. */
float cleaned (float x) noexcept
{
    return std::abs (x) <= std::numeric_limits<float>::max() ? x : 0.0f;
}

float bounded (float x) noexcept
{
    return juce::jlimit (-largestChainInput, largestChainInput, x);
}

/** The largest magnitude of n samples, none of them NaN. */
float peakOf (const float* x, int n) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (x, n);
    return std::max (std::abs (range.getStart()), std::abs (range.getEnd()));
}

void monoOf (const float* const* channelData, int channels, int from, int length, float* mono) noexcept
{
    const auto* a = channelData[0] + from;

    if (channels >= 2)
    {
        const auto* b = channelData[1] + from;
        for (int i = 0; i < length; ++i)
            mono[i] = (a[i] + b[i]) / 2.0f;
    }
    else
    {
        std::copy (a, a + length, mono);
    }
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
} // namespace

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

/** What the controls do to each sample of a stretch of a chunk. None of it depends on the signal,
    so it is worked out before the signal passes, and a stretch where nothing moves is marked steady. */
struct PhaseEngine::Plan
{
    static constexpr int length = 128;

    float polarity[length];
    float trim[length];
    std::uint8_t heardTap[length];
    TapMix tapMix[length];
    float fade[length];
    bool rotated[length];
    bool newCorner[length];
    double corner[length];
    float listen[length];
    bool nullTest[length];

    int tapStartAt = -1; // the sample at which a tap takes a new delay, or -1
    int tapStarting = 0;
    bool steady = false; // every per-sample value above is its first one, and nothing starts
    bool anyListen = false;

    // Filled by the measuring stage for the listen blend.
    float outMono[length];
    float refMono[length];
};

namespace
{
/** Fills dest with the ramp's next values; a ramp at rest is its target all along. */
template <typename Ramp>
bool fillRamp (Ramp& ramp, float* dest, int n) noexcept
{
    // Stepped on a local copy: its value and countdown stay in registers instead of going
    // through memory on every step. The steps themselves are the ramp's own.
    auto local = ramp;
    const auto moving = local.isSmoothing();
    int i = 0;
    for (; i < n && local.isSmoothing(); ++i)
        dest[i] = local.getNextValue();
    std::fill (dest + i, dest + n, local.getTargetValue());
    ramp = local;
    return moving;
}
} // namespace

void PhaseEngine::runBlock (juce::AudioBuffer<float>& chunk,
    const juce::AudioBuffer<float>* reference,
    int offset,
    ReferenceBus bus,
    const DovaSettings& settings)
{
    const auto n = chunk.getNumSamples();
    const auto channels = std::min (chunk.getNumChannels(), numChannels);
    auto* const* channelData = chunk.getArrayOfWritePointers();

    const auto targetDelay = setTargets (settings);

    ChunkReference ref;
    if (bus == ReferenceBus::sidechain && reference != nullptr)
    {
        ref.left = reference->getReadPointer (0) + offset;
        ref.right = reference->getNumChannels() > 1 ? reference->getReadPointer (1) + offset : ref.left;
        ref.requestedMode = juce::jlimit (0, 2, settings.listenMode);
    }

    if (needsSnap)
        snapToTargets (targetDelay, ref.requestedMode);

    inputStage (channelData, channels, n);

    // The per-sample stages run over stretches short enough for their plan to live on the stack.
    Plan plan;
    float chunkRefPeak = 0.0f;

    for (int from = 0; from < n; from += Plan::length)
    {
        const auto length = std::min (Plan::length, n - from);
        planStage (plan, length, targetDelay, ref.requestedMode);
        chainStage (plan, channelData, channels, from, length);
        measureStage (plan, channelData, channels, from, length, ref, chunkRefPeak);
        listenStage (plan, channelData, channels, from, length);
    }

    publishReferenceState (ref, chunkRefPeak);
    bypassStage (channelData, channels, n);
    outputPeakStage (channelData, channels, n);
}

double PhaseEngine::setTargets (const DovaSettings& settings)
{
    polarityGain.setTargetValue (settings.polarity ? -1.0f : 1.0f);
    rotateDeg.setTargetValue (juce::jlimit (0.0f, 180.0f, finiteOr (settings.rotateDeg, 0.0f)));
    centerHz.setTargetValue (juce::jlimit (40.0f, 2000.0f, finiteOr (settings.centerHz, defaultCenterHz)));
    const auto trimDb = juce::jlimit (-24.0f, 12.0f, finiteOr (settings.trimDb, 0.0f));
    trimGain.setTargetValue (std::pow (10.0f, trimDb * 0.05f));
    wet.setTargetValue (settings.bypass ? 0.0f : 1.0f);

    const auto targetDelay = delaySamples (sampleRate, settings.delayMs, settings.fine);
    return targetDelay >= 0.0 ? std::min (targetDelay, maxDelaySamples) : 0.0;
}

void PhaseEngine::snapToTargets (double targetDelay, int requestedMode)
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
    listenEngaged = requestedMode;
    listenMix.setCurrentAndTargetValue (requestedMode != (int) ListenMode::off ? 1.0f : 0.0f);
    setCorner (cornerFor (sampleRate, rotateDeg.getTargetValue(), centerHz.getTargetValue(), centreTan, quarterTan));
    needsSnap = false;
}

void PhaseEngine::inputStage (float* const* channelData, int channels, int n)
{
    for (int c = 0; c < channels; ++c)
    {
        auto* x = channelData[c];
        std::transform (x, x + n, x, cleaned);
        const auto peak = peakOf (x, n);

        juce::FloatVectorOperations::copy (dry.getWritePointer (c), x, n);
        raise (meters.inPeak[c], peak);

        // The bypass keeps the input as it came; only what enters the chain is bounded.
        if (peak > largestChainInput)
            juce::FloatVectorOperations::clip (x, x, -largestChainInput, largestChainInput, n);
    }
}

void PhaseEngine::planStage (Plan& plan, int length, double targetDelay, int requestedMode)
{
    const auto polarityMoves = fillRamp (polarityGain, plan.polarity, length);
    const auto trimMoves = fillRamp (trimGain, plan.trim, length);
    const auto tapsSettled = planTaps (plan, length, targetDelay);
    const auto cornerSettled = planRotation (plan, length);
    planListen (plan, length, requestedMode);

    plan.steady = ! polarityMoves && ! trimMoves && tapsSettled && cornerSettled;
}

bool PhaseEngine::planTaps (Plan& plan, int length, double targetDelay)
{
    plan.tapStartAt = -1;

    // Settled on the target: the heard tap stays for the whole stretch.
    if (! crossfading && std::abs (targetDelay - taps[(size_t) activeTap].delay) <= 1.0e-6)
    {
        std::fill (plan.heardTap, plan.heardTap + length, (std::uint8_t) activeTap);
        // A zero delay skips the interpolator, so defaults stay bit-exact.
        std::fill (plan.tapMix, plan.tapMix + length, taps[(size_t) activeTap].delay == 0.0 ? TapMix::direct : TapMix::heard);
        std::fill (plan.fade, plan.fade + length, 0.0f);
        return true;
    }

    // A new target goes to the other tap and is crossfaded in; a target that changes during a
    // crossfade waits for it to end. The tap state is stepped in locals, as the plan's byte
    // arrays could otherwise alias it and force it through memory on every sample.
    auto fading = crossfading;
    auto position = crossfadePos;
    auto heard = activeTap;
    const auto fadeLength = (float) crossfadeLen;

    for (int i = 0; i < length; ++i)
    {
        if (! fading && std::abs (targetDelay - taps[(size_t) heard].delay) > 1.0e-6)
        {
            plan.tapStarting = 1 - heard;
            plan.tapStartAt = i;
            taps[(size_t) plan.tapStarting].delay = targetDelay;
            fading = true;
            position = 0;
        }

        plan.heardTap[i] = (std::uint8_t) heard;

        if (fading)
        {
            plan.tapMix[i] = TapMix::crossfade;
            plan.fade[i] = (float) position / fadeLength;

            if (++position >= crossfadeLen)
            {
                fading = false;
                heard = 1 - heard;
            }
        }
        else
        {
            plan.tapMix[i] = taps[(size_t) heard].delay == 0.0 ? TapMix::direct : TapMix::heard;
            plan.fade[i] = 0.0f;
        }
    }

    crossfading = fading;
    crossfadePos = position;
    activeTap = heard;
    return false;
}

bool PhaseEngine::planRotation (Plan& plan, int length)
{
    // At rest the corner stays where it is and the ramps give their targets.
    if (! rotateDeg.isSmoothing() && ! centerHz.isSmoothing())
    {
        rotationActive = rotateDeg.getTargetValue() > 0.0f;
        std::fill (plan.newCorner, plan.newCorner + length, false);
        std::fill (plan.rotated, plan.rotated + length, rotationActive);
        return true;
    }

    // The corner follows the rotation and centre ramps sample by sample: first the ramps, stepped
    // on local copies that stay in registers, then the corners, whose tan and atan are calls
    // that would push the ramps out to memory.
    auto rotation = rotateDeg;
    auto centre = centerHz;
    const auto rotationTarget = rotation.getTargetValue();
    float rot[Plan::length], ctr[Plan::length];

    for (int i = 0; i < length; ++i)
    {
        plan.newCorner[i] = rotation.isSmoothing() || centre.isSmoothing();
        rot[i] = rotation.getNextValue();
        ctr[i] = centre.getNextValue();
        plan.rotated[i] = rotationTarget > 0.0f || rot[i] > 0.0f;
    }

    rotateDeg = rotation;
    centerHz = centre;
    rotationActive = plan.rotated[length - 1];

    for (int i = 0; i < length; ++i)
        if (plan.newCorner[i])
            plan.corner[i] = cornerFor (sampleRate, rot[i], ctr[i], centreTan, quarterTan);

    return false;
}

void PhaseEngine::planListen (Plan& plan, int length, int requestedMode)
{
    const auto settledLevel = requestedMode != (int) ListenMode::off ? 1.0f : 0.0f;

    // Settled in the requested mode: the blend weight is its target all along.
    if (listenEngaged == requestedMode && ! listenMix.isSmoothing() && listenMix.getTargetValue() == settledLevel)
    {
        std::fill (plan.listen, plan.listen + length, settledLevel);
        std::fill (plan.nullTest, plan.nullTest + length, listenEngaged == (int) ListenMode::nullTest);
        plan.anyListen = settledLevel > 0.0f;
        return;
    }

    // The engaged mode fades out completely before another one may fade in. Stepped on local
    // copies, which stay in registers.
    auto mix = listenMix;
    auto engaged = listenEngaged;
    auto any = false;

    for (int i = 0; i < length; ++i)
    {
        if (engaged != requestedMode)
        {
            if (mix.getTargetValue() != 0.0f)
                mix.setTargetValue (0.0f);

            if (mix.getCurrentValue() <= 0.0f)
            {
                engaged = requestedMode;
                mix.setCurrentAndTargetValue (0.0f);
            }
        }

        if (engaged != (int) ListenMode::off)
            mix.setTargetValue (engaged == requestedMode ? 1.0f : 0.0f);

        plan.listen[i] = mix.getNextValue();
        plan.nullTest[i] = engaged == (int) ListenMode::nullTest;
        any = any || plan.listen[i] > 0.0f;
    }

    listenMix = mix;
    listenEngaged = engaged;
    plan.anyListen = any;
}

float PhaseEngine::delayTap (Tap& heard, Tap& other, TapMix mix, float fade, int channel, float x) noexcept
{
    heard.line.pushSample (channel, x);
    other.line.pushSample (channel, x);
    const auto a = heard.line.popSample (channel);
    const auto b = other.line.popSample (channel);

    switch (mix)
    {
        case TapMix::crossfade:
            return a + (b - a) * fade;
        case TapMix::direct:
            return x;
        case TapMix::heard:
            break;
    }

    return a;
}

float PhaseEngine::rotate (bool rotated, int channel, float y) noexcept
{
    // Both sections run on every sample, heard or not, so a rotation fades in from warm state.
    const auto z = allpass[1].processSample (channel, allpass[0].processSample (channel, y));
    return rotated ? z : y;
}

void PhaseEngine::chainStage (const Plan& plan, float* const* channelData, int channels, int from, int length)
{
    // Denormal state is cleared where a correlation frame closes, a fixed place in the stream.
    const auto snapAt = frameLength - 1 - frameCount;

    if (plan.steady)
    {
        // Nothing moves: the same taps, mix and gains for every sample.
        auto& heard = taps[plan.heardTap[0]];
        auto& other = taps[1u - plan.heardTap[0]];
        const auto mix = plan.tapMix[0];
        const auto rotated = plan.rotated[0];
        const auto g = plan.polarity[0], t = plan.trim[0];

        for (int i = 0; i < length; ++i)
        {
            for (int c = 0; c < channels; ++c)
            {
                auto& sample = channelData[c][from + i];
                sample = rotate (rotated, c, delayTap (heard, other, mix, 0.0f, c, sample * g)) * t;
            }

            if (i == snapAt)
                for (auto& section : allpass)
                    section.snapToZero();
        }

        return;
    }

    for (int i = 0; i < length; ++i)
    {
        if (i == plan.tapStartAt)
        {
            auto& starting = taps[(size_t) plan.tapStarting];
            starting.line.setDelay ((float) starting.delay);
        }

        if (plan.newCorner[i])
            setCorner (plan.corner[i]);

        auto& heard = taps[plan.heardTap[i]];
        auto& other = taps[1u - plan.heardTap[i]];

        for (int c = 0; c < channels; ++c)
        {
            auto& sample = channelData[c][from + i];
            const auto y = delayTap (heard, other, plan.tapMix[i], plan.fade[i], c, sample * plan.polarity[i]);
            sample = rotate (plan.rotated[i], c, y) * plan.trim[i];
        }

        if (i == snapAt)
            for (auto& section : allpass)
                section.snapToZero();
    }
}

void PhaseEngine::measureStage (Plan& plan,
    const float* const* channelData,
    int channels,
    int from,
    int length,
    const ChunkReference& ref,
    float& chunkRefPeak)
{
    // Without a reference and a blend to feed, only the frame clock moves; a frame closes empty.
    if (! ref.isUsed() && ! plan.anyListen)
    {
        advanceFrameClock (length);
        return;
    }

    // Each pass below does one thing over the stretch, so the ones without a running sum vectorise.
    monoOf (channelData, channels, from, length, plan.outMono);

    if (! ref.isUsed())
    {
        std::fill (plan.refMono, plan.refMono + length, 0.0f);
        advanceFrameClock (length);
        return;
    }

    float loudness[Plan::length];
    const auto* refLeft = ref.left + from;
    const auto* refRight = ref.right + from;

    for (int i = 0; i < length; ++i)
    {
        const auto left = cleaned (refLeft[i]);
        const auto right = cleaned (refRight[i]);
        // Bounded like the track, so a finite sample near the float limit cannot make the sum
        // infinite and the correlation NaN.
        plan.refMono[i] = (bounded (left) + bounded (right)) / 2.0f;
        loudness[i] = std::max (std::abs (left), std::abs (right));
    }

    auto lastLoud = length - 1;
    while (lastLoud >= 0 && ! (loudness[lastLoud] > silenceThreshold))
        --lastLoud;

    const auto silenceCap = 4 * silenceSamples (sampleRate);
    if (lastLoud >= 0)
        samplesSinceReference = std::min ((std::int64_t) (length - 1 - lastLoud), silenceCap);
    else if (samplesSinceReference < silenceCap)
        samplesSinceReference = std::min (samplesSinceReference + length, silenceCap);

    chunkRefPeak = std::max (chunkRefPeak, *std::max_element (loudness, loudness + length));

    // The correlation sums run in sample order, frame by frame, as the frames close.
    for (int i = 0; i < length;)
    {
        const auto end = std::min (length, i + frameLength - frameCount);

        for (int k = i; k < end; ++k)
        {
            const auto o = (double) plan.outMono[k];
            const auto r = (double) plan.refMono[k];
            accCross += o * r;
            accOut += o * o;
            accRef += r * r;
        }

        frameHasData = true;
        frameCount += end - i;
        i = end;

        if (frameCount >= frameLength)
            meterFrameEnded();
    }

    // The trigger listens to the track as it entered the chain.
    float inMono[Plan::length];
    const auto* in0 = dry.getReadPointer (0, from);
    const auto* in1 = dry.getReadPointer (channels >= 2 ? 1 : 0, from);

    if (channels >= 2)
        for (int i = 0; i < length; ++i)
            inMono[i] = (bounded (in0[i]) + bounded (in1[i])) / 2.0f;
    else
        for (int i = 0; i < length; ++i)
            inMono[i] = bounded (in0[i]);

    hitScope.push (inMono, plan.outMono, plan.refMono, length);
}

void PhaseEngine::advanceFrameClock (int length)
{
    const auto toFrameEnd = frameLength - frameCount;

    if (length < toFrameEnd)
    {
        frameCount += length;
    }
    else
    {
        meterFrameEnded();
        frameCount = length - toFrameEnd;
    }
}

void PhaseEngine::listenStage (const Plan& plan, float* const* channelData, int channels, int from, int length)
{
    if (! plan.anyListen)
        return;

    for (int i = 0; i < length; ++i)
    {
        const auto m = plan.listen[i];

        if (m > 0.0f)
        {
            const auto s = plan.nullTest[i] ? (plan.refMono[i] - plan.outMono[i]) / 2.0f
                                            : (plan.refMono[i] + plan.outMono[i]) / 2.0f;

            for (int c = 0; c < channels; ++c)
            {
                auto& out = channelData[c][from + i];
                out = out + (s - out) * m;
            }
        }
    }
}

void PhaseEngine::publishReferenceState (const ChunkReference& ref, float chunkRefPeak)
{
    if (ref.isUsed())
    {
        raise (meters.refPeak, chunkRefPeak);
        meters.sidechainState.store ((int) (samplesSinceReference < silenceSamples (sampleRate) ? SidechainState::active
                                                                                                : SidechainState::silent),
            std::memory_order_relaxed);
    }
    else
    {
        meters.sidechainState.store ((int) SidechainState::notConnected, std::memory_order_relaxed);
        meters.correlationValid.store (false, std::memory_order_relaxed);
    }
}

void PhaseEngine::bypassStage (float* const* channelData, int channels, int n)
{
    // At rest the weight is its target for every sample: fully processed or fully bypassed.
    if (! wet.isSmoothing() && (wet.getTargetValue() >= 1.0f || wet.getTargetValue() <= 0.0f))
    {
        for (int c = 0; c < channels; ++c)
        {
            auto* out = channelData[c];

            if (wet.getTargetValue() >= 1.0f)
                std::transform (out, out + n, out, cleaned);
            else
                juce::FloatVectorOperations::copy (out, dry.getReadPointer (c), n);
        }

        return;
    }

    // The weights first, stepped on a local copy that stays in registers, then one pass per
    // channel, which vectorises.
    auto weight = wet;
    float weights[Plan::length];

    for (int from = 0; from < n; from += Plan::length)
    {
        const auto length = std::min (Plan::length, n - from);

        for (int i = 0; i < length; ++i)
            weights[i] = weight.getNextValue();

        for (int c = 0; c < channels; ++c)
        {
            auto* out = channelData[c] + from;
            const auto* input = dry.getReadPointer (c, from);

            for (int i = 0; i < length; ++i)
            {
                const auto w = weights[i];
                out[i] = w >= 1.0f   ? cleaned (out[i])
                         : w <= 0.0f ? input[i]
                                     : input[i] + (cleaned (out[i]) - input[i]) * w;
            }
        }
    }

    wet = weight;
}

void PhaseEngine::outputPeakStage (const float* const* channelData, int channels, int n)
{
    for (int c = 0; c < channels; ++c)
        raise (meters.outPeak[c], peakOf (channelData[c], n));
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

    // The all-pass sections were snapped to zero at this same sample by the chain stage.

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
    RememberedTan centreTan, quarterTan;
    return cornerFor (fs, rotateDeg, centerHz, centreTan, quarterTan);
}

double PhaseEngine::cornerFor (double fs, float rotateDeg, float centerHz, RememberedTan& centreTan, RememberedTan& quarterTan)
{
    if (! std::isfinite (fs) || fs <= 0.0 || ! std::isfinite (rotateDeg) || rotateDeg < 0.0f)
        return 0.0;

    const auto centre = (double) finiteOr (centerHz, defaultCenterHz);
    const auto theta = std::min ((double) rotateDeg, 180.0) * juce::MathConstants<double>::pi / 180.0;
    const auto w = centre < 1.0 ? juce::MathConstants<double>::pi
                                : std::min (0.45 * fs, centre) * juce::MathConstants<double>::pi;

    if (theta <= 0.0)
        return 0.0;

    const auto corner = fs / juce::MathConstants<double>::pi * std::atan (centreTan (w / fs) / quarterTan (theta / 4.0));
    return std::min (corner, 0.4999 * fs);
}

double PhaseEngine::RememberedTan::operator() (double x) noexcept
{
    // Compared bit for bit: -0.0 and 0.0 compare equal but have different tangents.
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));

    if (bits != argumentBits)
    {
        argumentBits = bits;
        value = std::tan (x);
    }

    return value;
}

double PhaseEngine::pairPhaseDeg (double fs, double corner, double frequency)
{
    if (! (corner > 0.0))
        return 0.0;

    const auto pi = juce::MathConstants<double>::pi;
    return juce::radiansToDegrees (-4.0 * std::atan (std::tan (pi * frequency / fs) / std::tan (pi * corner / fs)));
}
