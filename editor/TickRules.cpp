/*
 * Works out, for one tick, how much time has passed, how the smoothed levels move, which frames to
 * show and which artwork group repaints. No function keeps state: previous values come in and new
 * ones are returned, except the waits, which updateWaits changes in place once chooseGroup has
 * read them. Presence and output level both go through decibels, whose floor keeps zero away from
 * the logarithm.
 */
#include "TickRules.h"

#include <cmath>

namespace tickrules
{
int timerRate (bool showing, bool idle, int width, double displayScale)
{
    if (! showing)
        return 0;
    if (idle)
        return 4;
    // A large physical canvas (a dense display, a large window, or both) costs more per repaint.
    return (double) width / 960.0 * displayScale > 1.5 ? 15 : 30;
}

int timerPeriodMs (int rateHz)
{
    return rateHz > 0 ? 1000 / rateHz : 0;
}

double tickSeconds (double previousMs, double nowMs)
{
    if (! (previousMs > 0.0))
        return 1.0 / 30.0;
    const auto dt = (nowMs - previousMs) / 1000.0;
    // An infinite or NaN difference counts as no time, not as the 0.25 limit.
    return std::isfinite (dt) ? juce::jlimit (0.0, 0.25, dt) : 0.0;
}

float decibels (float magnitude)
{
    if (! (magnitude > 0.0f))
        return -100.0f;
    return juce::jmax (-100.0f, 20.0f * std::log10 (magnitude));
}

float smoothCorrelation (float previous, bool previousValid, bool valid, float raw, double dt)
{
    if (! valid)
        return 0.0f;
    if (! previousValid)
        return raw;
    // The step follows dt, so the smoothing speed does not depend on the timer rate: at 1/30 s, k
    // is about 0.24.
    const auto k = 1.0f - std::exp (-(float) dt / 0.12f);
    return previous + (raw - previous) * k;
}

float presence (float previous, float referencePeak, double dt)
{
    // A peak of -24 dB gives a target of 0.5; from 1.0, a tick of 0.25 s then yields 0.875, since
    // the fall is limited.
    const auto target = juce::jlimit (0.0f, 1.0f, (decibels (referencePeak) + 48.0f) / 48.0f);
    return juce::jmax (previous - 0.5f * (float) dt, target);
}

float holdOutput (float hold, float peakLeft, float peakRight, double dt)
{
    const auto decay = (float) std::exp (-dt / 0.3);
    return juce::jmax (decay * hold, juce::jmax (peakLeft, peakRight));
}

float outputLevel (float hold)
{
    return juce::jlimit (0.0f, 1.0f, (decibels (hold) + 42.0f) / 36.0f);
}

float lineTarget (int reference, bool engaged, bool valid, float correlation)
{
    if (reference != 2 || ! engaged || ! valid)
        return 0.0f;
    return std::sqrt (juce::jmax (correlation, 0.0f));
}

int nextFrame (int shown, float target, int lastFrame)
{
    // The margin keeps a target halfway between two frames from flickering between them.
    if (! (std::abs (target - (float) shown) > frameMargin))
        return shown;
    // With frame 4 shown, a target of 4.6 stays at 4 and 4.7 gives 5.
    return juce::jlimit (0, lastFrame, juce::roundToInt (target));
}

int glowStep (float level)
{
    return juce::roundToInt (8.0f * level);
}

bool cardChanges (const motion::MeterCard::State& shown, const motion::MeterCard::State& next)
{
    return ! motion::MeterCard::changedAreas (shown, next).isEmpty();
}

Group chooseGroup (const GroupFlags& dirty, const GroupWaits& waits)
{
    auto chosen = Group::none;
    // Starts below 0 so that a dirty group that has not waited yet can still be chosen.
    auto longest = -1;
    // Tie order: scene, card, logo; a later group wins only by waiting strictly longer.
    for (auto g : { Group::scene, Group::card, Group::logo })
    {
        const auto i = (size_t) g;
        if (dirty[i] && waits[i] > longest)
        {
            chosen = g;
            longest = waits[i];
        }
    }
    return chosen;
}

void updateWaits (GroupWaits& waits, const GroupFlags& dirty, Group chosen, bool idle)
{
    for (size_t i = 0; i < waits.size(); ++i)
    {
        const auto passedOver = dirty[i] && (int) i != (int) chosen && ! idle;
        waits[i] = passedOver ? waits[i] + 1 : 0;
    }
}

IdleState nextIdle (IdleState state, float loudestPeak, float presenceNow, double dt, int ringsFrame, int lineFrame)
{
    if (loudestPeak > silenceLevel || presenceNow > 0.0f)
        return { 0.0, false };

    state.quietSeconds += dt;
    // Silence alone is not enough: rings or a line still above frame 0 hold off idling, while the
    // quiet time keeps adding up.
    state.idle = state.quietSeconds > 1.0 && ringsFrame == 0 && lineFrame == 0;
    return state;
}
} // namespace tickrules
