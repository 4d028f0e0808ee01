/*
 * Pins the numeric rules behind an editor's animation tick: how often the timer runs, how meter
 * readings are smoothed, which frame the artwork shows, which group is drawn next and when
 * everything goes idle. The rules keep no state of their own between calls here; each test passes
 * the previous value in and feeds the result back, so time is just a number of seconds. Exact
 * thresholds are tested from both sides, so changing a constant in the rules breaks a case here.
 */
#include <TickRules.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tickrules;

float linear (float dB) { return std::pow (10.0f, dB / 20.0f); }

TEST (TickRules, TimerRateFollowsThePhysicalCanvasAroundOneAndAHalf)
{
    struct Case
    {
        int width;
        double displayScale;
        int rate;
    };
    const Case cases[] = {
        { 960, 1.0, 30 },
        { 960, 2.0, 15 }, // scale 1 on a double-density display
        { 1200, 1.0, 30 }, // window scale 1.25
        { 1440, 1.0, 30 }, // exactly 1.5 is not above it
        { 1441, 1.0, 15 },
        { 960, 1.5, 30 },
        { 960, 1.51, 15 },
        { 720, 2.0, 30 }, // 0.75 x 2
        { 1920, 1.0, 15 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " at " + juce::String (c.displayScale));
        EXPECT_EQ (timerRate (true, false, c.width, c.displayScale), c.rate);
        EXPECT_EQ (timerRate (true, true, c.width, c.displayScale), 4) << "idle wins over size";
        EXPECT_EQ (timerRate (false, false, c.width, c.displayScale), 0) << "hidden stops";
    }
    // Periods are whole milliseconds rounded down, so 1000 / 15 = 66.7 becomes 66. Rate 0 means
    // stopped and has to give 0 without a division.
    EXPECT_EQ (timerPeriodMs (30), 33);
    EXPECT_EQ (timerPeriodMs (15), 66);
    EXPECT_EQ (timerPeriodMs (4), 250);
    EXPECT_EQ (timerPeriodMs (0), 0);
}

TEST (TickRules, TickSecondsIsBoundedAndNeverNegative)
{
    // A previous time of 0 stands for no earlier tick, so one nominal frame is assumed instead of
    // the 5 seconds since 0.
    EXPECT_DOUBLE_EQ (tickSeconds (0.0, 5000.0), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ (tickSeconds (1000.0, 1033.0), 0.033);
    EXPECT_DOUBLE_EQ (tickSeconds (1000.0, 3000.0), 0.25) << "a stalled message thread";
    EXPECT_DOUBLE_EQ (tickSeconds (1000.0, 900.0), 0.0) << "a clock stepping back";
}

TEST (TickRules, DecibelsHaveAFloor)
{
    EXPECT_FLOAT_EQ (decibels (1.0f), 0.0f);
    EXPECT_NEAR (decibels (0.5f), -6.0206f, 1e-3f);
    // Zero and negative input have no logarithm, and 1e-9 would be -180 dB; all of them land on
    // the floor.
    EXPECT_FLOAT_EQ (decibels (0.0f), -100.0f);
    EXPECT_FLOAT_EQ (decibels (-1.0f), -100.0f);
    EXPECT_FLOAT_EQ (decibels (1e-9f), -100.0f);
    // NaN fails every ordered comparison, so this catches a floor test written in a way that lets
    // it through.
    EXPECT_FLOAT_EQ (decibels (std::nanf ("")), -100.0f);
}

TEST (TickRules, CorrelationJumpsWhenItBecomesValidThenSmooths)
{
    EXPECT_FLOAT_EQ (smoothCorrelation (0.7f, true, false, 0.9f, 0.033), 0.0f) << "not valid reads 0";
    EXPECT_FLOAT_EQ (smoothCorrelation (0.0f, false, true, 0.9f, 0.033), 0.9f) << "first valid tick takes the raw value";

    // One time constant covers 1 - 1/e of the way.
    EXPECT_NEAR (smoothCorrelation (0.0f, true, true, 1.0f, 0.12), 1.0f - std::exp (-1.0f), 1e-5f);

    // Held steady, it converges on the raw value.
    auto c = 0.0f;
    // 60 ticks make 2 s, over 16 time constants of 0.12 s, so the remaining error is far below the
    // tolerance.
    for (int i = 0; i < 60; ++i)
        c = smoothCorrelation (c, true, true, -0.5f, 1.0 / 30.0);
    EXPECT_NEAR (c, -0.5f, 1e-4f);
}

TEST (TickRules, PresenceRisesAtOnceAndFallsWithinTwoSeconds)
{
    EXPECT_FLOAT_EQ (presence (0.0f, 1.0f, 0.033), 1.0f);
    // The scale runs from -48 dB to 0 dB: (-24 + 48) / 48 = 0.5, and -60 dB is clamped to 0.
    EXPECT_NEAR (presence (0.0f, linear (-24.0f), 0.033), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ (presence (0.0f, linear (-60.0f), 0.033), 0.0f);
    EXPECT_FLOAT_EQ (presence (0.2f, 1.0f, 0.033), 1.0f) << "a louder reference shows at once";

    // After the last reference sound it falls by at most 0.5 per second: gone within 2 s (60 ticks).
    auto p = 1.0f;
    int ticks = 0;
    // The cap of 300 ends the loop if presence never reaches 0; the upper bound below then fails.
    while (p > 0.0f && ticks < 300)
    {
        p = presence (p, 0.0f, 1.0 / 30.0);
        ++ticks;
    }
    // The exact answer is 1 / (0.5 / 30) = 60; one tick either side allows for float rounding.
    EXPECT_GE (ticks, 59);
    EXPECT_LE (ticks, 61);
}

// The result is the largest of both channel peaks and the old value decayed by exp(-seconds /
// 0.3). After 0.3 s a held 1.0 is down to 0.368, so a new peak of 0.9 replaces it.
TEST (TickRules, OutputHoldDecaysWithAThirdOfASecond)
{
    EXPECT_FLOAT_EQ (holdOutput (0.0f, 0.3f, 0.5f, 0.033), 0.5f);
    EXPECT_FLOAT_EQ (holdOutput (0.2f, 0.5f, 0.3f, 0.0), 0.5f);
    EXPECT_NEAR (holdOutput (1.0f, 0.0f, 0.0f, 0.3), std::exp (-1.0f), 1e-6f);
    EXPECT_FLOAT_EQ (holdOutput (1.0f, 0.9f, 0.0f, 0.3), 0.9f);
}

TEST (TickRules, LevelTableDrivesRingsAndGlow)
{
    struct Case
    {
        float dB;
        int rings;
        int glow;
    };
    // Level runs linearly in dB from 0 at -42 to 1 at -6 and is clamped outside. At -24 dB it is
    // 18 / 36 = 0.5, giving 3 of 6 rings and glow step 4 of 8.
    const Case cases[] = {
        { 0.0f, 6, 8 },
        { -6.0f, 6, 8 },
        { -24.0f, 3, 4 },
        { -42.0f, 0, 0 },
        { -60.0f, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dB);
        const auto level = outputLevel (linear (c.dB));
        EXPECT_EQ (nextFrame (0, 6.0f * level, 6), c.rings);
        EXPECT_EQ (glowStep (level), c.glow);
    }
    EXPECT_NEAR (outputLevel (linear (-6.0f)), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ (outputLevel (0.0f), 0.0f);
}

// A frame moves once the target is between 0.62 and 0.63 away, more than the 0.5 of plain
// rounding, and then jumps straight to the nearest frame, however far.
TEST (TickRules, FramesNeedMoreThanTheMarginToMove)
{
    // A target sitting at 3.5 keeps whichever neighbour is shown.
    EXPECT_EQ (nextFrame (3, 3.5f, 6), 3);
    EXPECT_EQ (nextFrame (4, 3.5f, 6), 4);
    EXPECT_EQ (nextFrame (3, 3.62f, 6), 3);
    EXPECT_EQ (nextFrame (3, 3.63f, 6), 4);
    EXPECT_EQ (nextFrame (3, 2.37f, 6), 2);
    EXPECT_EQ (nextFrame (0, 6.0f, 6), 6);
    EXPECT_EQ (nextFrame (2, 9.0f, 6), 6) << "clamped to the last frame";
    EXPECT_EQ (nextFrame (5, -3.0f, 6), 0);
    EXPECT_EQ (nextFrame (0, 10.0f, 10), 10);

    // Alternating targets around 3.5 never change the frame.
    auto shown = 3;
    // The last target is 3.6, so plain rounding would end on 4 and fail the check.
    for (int i = 0; i < 20; ++i)
        shown = nextFrame (shown, i % 2 == 0 ? 3.4f : 3.6f, 6);
    EXPECT_EQ (shown, 3);
}

// Reference state 2 is required, both flags must be true, and negative correlation gives 0 rather
// than a negative target.
TEST (TickRules, LineTargetNeedsAPresentValidReferenceAndTheEffectEngaged)
{
    EXPECT_FLOAT_EQ (lineTarget (2, true, true, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ (lineTarget (2, true, true, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ (lineTarget (1, true, true, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ (lineTarget (0, true, true, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ (lineTarget (2, false, true, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ (lineTarget (2, true, false, 0.25f), 0.0f);
}

TEST (TickRules, CardChangesOnlyAtWhatItCanShow)
{
    const motion::MeterCard::State shown { 2, 0.5f, true, 0.5f };
    auto next = shown;
    EXPECT_FALSE (cardChanges (shown, next));
    next.presence = 0.5005f;
    EXPECT_FALSE (cardChanges (shown, next)) << "less than half a unit of the presence bar";
    next.presence = 0.502f;
    EXPECT_TRUE (cardChanges (shown, next));
    // Starting again from the shown state keeps each check to a single changed field.
    next = shown;
    // 0.501 still reads 0.50, while 0.506 reads 0.51.
    next.correlation = 0.501f;
    EXPECT_FALSE (cardChanges (shown, next));
    next.correlation = 0.506f;
    EXPECT_TRUE (cardChanges (shown, next)) << "the readout's second decimal";
    next = shown;
    next.correlationValid = false;
    EXPECT_TRUE (cardChanges (shown, next));
    next = shown;
    next.reference = 1;
    EXPECT_TRUE (cardChanges (shown, next));
}

// Equal waits are settled in the order scene, card, logo, which is not the index order of the
// arrays.
TEST (TickRules, LongestWaitingGroupGoesFirstWithFixedTies)
{
    struct Case
    {
        GroupFlags dirty;
        GroupWaits waits;
        Group chosen;
    };
    // Indices: scene, logo, card.
    const Case cases[] = {
        { { false, false, false }, { 0, 0, 0 }, Group::none },
        { { true, true, true }, { 0, 0, 0 }, Group::scene },
        { { false, true, true }, { 0, 0, 0 }, Group::card },
        { { false, true, false }, { 0, 0, 0 }, Group::logo },
        { { true, true, true }, { 0, 1, 0 }, Group::logo },
        { { true, true, true }, { 1, 1, 1 }, Group::scene },
        { { true, true, true }, { 0, 2, 2 }, Group::card },
        { { false, true, false }, { 5, 0, 9 }, Group::logo }, // clean groups never win
    };
    for (const auto& c : cases)
        EXPECT_EQ (chooseGroup (c.dirty, c.waits), c.chosen);
}

TEST (TickRules, NoGroupStarvesWhileAllStayDirty)
{
    GroupWaits waits {};
    const GroupFlags dirty { true, true, true };
    int served[3] {};
    for (int tick = 0; tick < 30; ++tick)
    {
        const auto g = chooseGroup (dirty, waits);
        // Group::none must not reach the array index below, which relies on scene, logo and card
        // being 0, 1 and 2.
        ASSERT_NE (g, Group::none);
        ++served[(size_t) g];
        // Waits go {0, 1, 1}, {1, 2, 0}, {2, 0, 1}, so the groups take turns as scene, card, logo.
        updateWaits (waits, dirty, g, false);
        for (auto w : waits)
            EXPECT_LE (w, 2) << "each group waits at most two animation ticks";
    }
    EXPECT_EQ (served[0], 10);
    EXPECT_EQ (served[1], 10);
    EXPECT_EQ (served[2], 10);
}

TEST (TickRules, WaitsResetWhenCleanChosenOrIdle)
{
    GroupWaits waits { 3, 4, 5 };
    // One call shows three outcomes: the chosen scene drops from 3 to 0, the clean logo from 4 to
    // 0, and the dirty card left waiting rises from 5 to 6.
    updateWaits (waits, { true, false, true }, Group::scene, false);
    EXPECT_EQ (waits, (GroupWaits { 0, 0, 6 }));
    // Idle clears the waits even of dirty groups.
    updateWaits (waits, { true, true, true }, Group::none, true);
    EXPECT_EQ (waits, (GroupWaits { 0, 0, 0 }));
}

TEST (TickRules, IdleAfterOneQuietSecondWithTheArtworkDarkAndBackAtTheFirstSound)
{
    IdleState s;
    const auto dt = 1.0 / 30.0;
    double elapsed = 0.0;
    while (! s.idle && elapsed < 5.0)
    {
        s = nextIdle (s, 0.0f, 0.0f, dt, 0, 0);
        elapsed += dt;
    }
    EXPECT_TRUE (s.idle);
    EXPECT_GT (elapsed, 1.0);
    EXPECT_LE (elapsed, 1.2);

    // A peak just below the threshold keeps it idle; one above wakes it at once.
    s = nextIdle (s, 3.1e-4f, 0.0f, 0.25, 0, 0);
    EXPECT_TRUE (s.idle);
    // The threshold is -70 dBFS, about 3.162e-4, which lies between the two peaks tried.
    s = nextIdle (s, 3.2e-4f, 0.0f, 0.25, 0, 0);
    EXPECT_FALSE (s.idle);
    // Waking clears the count, so the next silence has to last the full second again.
    EXPECT_EQ (s.quietSeconds, 0.0);

    // Presence alone keeps it awake.
    s = { 5.0, true };
    s = nextIdle (s, 0.0f, 0.01f, 0.25, 0, 0);
    EXPECT_FALSE (s.idle);
}

TEST (TickRules, LitArtworkKeepsTheTimerAwake)
{
    IdleState s;
    for (int i = 0; i < 100; ++i)
        s = nextIdle (s, 0.0f, 0.0f, 0.05, 1, 0);
    EXPECT_FALSE (s.idle);
    s = nextIdle (s, 0.0f, 0.0f, 0.05, 0, 2);
    EXPECT_FALSE (s.idle);
    // Quiet time keeps adding up while the artwork is lit, so a single dark tick is enough here.
    s = nextIdle (s, 0.0f, 0.0f, 0.05, 0, 0);
    EXPECT_TRUE (s.idle) << "goes idle as soon as the artwork is dark after the quiet second";
}
} // namespace
