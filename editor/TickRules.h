#pragma once

#include <MeterCard.h>

#include <array>

/** The editor timer's decisions, as plain functions of their inputs: the caller supplies the clock,
    the readings and the levels, so each rule can be checked without a window or real time.
*/
namespace tickrules
{
/** Rate of the editor timer in Hz: 0 (stopped) when not showing, 4 when idle, 15 when the
        physical canvas (width / 960 times the display's scale factor) exceeds 1.5, else 30. */
int timerRate (bool showing, bool idle, int width, double displayScale);

/** The timer period for a rate, in whole milliseconds (250, 66, 33); 0 for a stopped timer. */
int timerPeriodMs (int rateHz);

/** Seconds since the previous tick: 1/30 on the first (previousMs not above 0), else the
        difference clamped to 0..0.25, so a stalled thread or a clock stepping back does no harm. */
double tickSeconds (double previousMs, double nowMs);

/** A linear magnitude in dB, never below -100; -100 when it is not above 0. */
float decibels (float magnitude);

/** The shown correlation: 0 while not valid, the raw value on the first valid tick, then a
        one-pole smoother with a time constant of 0.12 s. */
float smoothCorrelation (float previous, bool previousValid, bool valid, float raw, double dt);

/** Reference presence 0..1 from the reference peak of the tick: rises at once with a louder
        reference (-48 dB to 0 dB maps to 0..1) and falls by at most 0.5 per second. */
float presence (float previous, float referencePeak, double dt);

/** The held output peak: decays with a time constant of 0.3 s, rises at once to the louder channel. */
float holdOutput (float hold, float peakLeft, float peakRight, double dt);

/** The output level of the artwork, 0..1: -42 dBFS and below is 0, -6 dBFS and above is 1. */
float outputLevel (float hold);

/** Target of the line light: the square root of a positive correlation while a reference is
        present, the effect engaged and the correlation valid; else 0. */
float lineTarget (int reference, bool engaged, bool valid, float correlation);

/** How far a target must move from the shown frame before the frame follows it. */
constexpr float frameMargin = 0.62f;

/** The frame to show for a target (in frames): the shown one unless the target is more than
        frameMargin away, then the nearest frame, within 0..lastFrame. */
int nextFrame (int shown, float target, int lastFrame);

/** The logo's glow step (0..8) for an output level. */
int glowStep (float level);

/** True when the card would draw something different for the new state. */
bool cardChanges (const motion::MeterCard::State& shown, const motion::MeterCard::State& next);

/** The three artwork groups that take turns in repainting. */
enum class Group
{
    none = -1,
    scene = 0,
    logo = 1,
    card = 2
};

using GroupFlags = std::array<bool, 3>;
using GroupWaits = std::array<int, 3>;

/** The dirty group that has waited longest; ties go to the scene, then the card, then the logo. */
Group chooseGroup (const GroupFlags& dirty, const GroupWaits& waits);

/** Ages the waiting groups: a dirty group passed over grows by one unless idle; every other returns to 0. */
void updateWaits (GroupWaits& waits, const GroupFlags& dirty, Group chosen, bool idle);

/** A peak at or below this (-70 dBFS) counts as silence. */
constexpr float silenceLevel = 3.16e-4f;

/** Idle detection, once per tick. */
struct IdleState
{
    double quietSeconds = 0.0;
    bool idle = false;
};

/** The next idle state: any peak above silenceLevel or any presence wakes at once; otherwise
        the quiet time grows and the editor idles after more than a second with the artwork dark. */
IdleState nextIdle (IdleState state, float loudestPeak, float presence, double dt, int ringsFrame, int lineFrame);
} // namespace tickrules
