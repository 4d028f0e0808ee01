/*
 * These tests drive the processor's undo history through parameter gestures and direct calls, then
 * check the parameter values and the undo and redo stacks. A gesture start checkpoints the state
 * before the change, undo moves back to the newest entry that differs from the live state, and
 * redo moves forward again. GoogleTest builds a new fixture for each test, so no history carries
 * over between them.
 */
#include "PluginProcessor.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    class UndoHistoryTest : public ProcessorFixture
    {
    protected:
        // Both references point into the fixture's own processor, so the stacks seen here are the
        // live ones, not copies.
        dova::UndoHistory& history = processor.undoHistory;
        dova::UndoHistory::Stacks& stacks = processor.undoHistory.stacks;
    };
}

TEST_F (UndoHistoryTest, EmptyHistoryUndoesNothing)
{
    // -1 means no undo entry differs from the live state, so the undo below must not push anything
    // onto the redo stack either.
    EXPECT_EQ (history.firstDifferentFromNow(), -1);
    history.undo();
    EXPECT_TRUE (stacks.redoStack.empty());
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
}

TEST_F (UndoHistoryTest, SnapshotsHoldSevenValuesInParameterOrderAndTheTag)
{
    set ("delay", 5.0f);
    const auto s = history.capture();
    ASSERT_EQ (s.values.size(), 7u);
    EXPECT_EQ (s.values[1], param ("delay").getValue());
    EXPECT_EQ (s.tag, juce::String ("program:0"));

    // Snapshots compare values as floats, not as bytes, so one holding NaN is unequal even to
    // itself.
    auto nan = s;
    nan.values[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE (nan, nan);
}

TEST_F (UndoHistoryTest, DepthLimitDropsTheOldestEntry)
{
    // The loop takes maxDepth + 1 checkpoints, one too many. The entry for rotate 0 falls out,
    // leaving 1 at the front and maxDepth at the back.
    for (int i = 0; i <= history.maxDepth; ++i)
    {
        set ("rotate", (float) i);
        history.checkpoint();
    }

    ASSERT_EQ ((int) stacks.undoStack.size(), history.maxDepth);
    EXPECT_EQ (stacks.undoStack.front().values[3], param ("rotate").convertTo0to1 (1.0f));
    EXPECT_EQ (stacks.undoStack.back().values[3], param ("rotate").convertTo0to1 ((float) history.maxDepth));
}

TEST_F (UndoHistoryTest, RepeatedGesturesWithoutChangeLeaveOneEntry)
{
    for (int i = 0; i < 3; ++i)
    {
        param ("trim").beginChangeGesture();
        param ("trim").endChangeGesture();
    }

    // Each gesture start meets the same state as the entry already on top, so the duplicates
    // collapse into one.
    EXPECT_EQ (stacks.undoStack.size(), 1u);
    EXPECT_EQ (stacks.now, history.capture());
    EXPECT_EQ (history.firstDifferentFromNow(), -1);
}

TEST_F (UndoHistoryTest, UndoAndRedoWalkGestures)
{
    gesture ("delay", 1.0f);
    gesture ("delay", 2.0f);
    gesture ("trim", -6.0f);

    // The states as (delay, trim) run (0, 0), (1, 0), (2, 0), (2, -6). Two undos step back to (2,
    // 0) and then (1, 0), leaving two redo entries.
    history.undo();
    EXPECT_NEAR (real ("trim"), 0.0f, 1.0e-5f);
    history.undo();
    EXPECT_NEAR (real ("delay"), 1.0f, 1.0e-5f);
    EXPECT_EQ (stacks.redoStack.size(), 2u);

    history.redo();
    EXPECT_NEAR (real ("delay"), 2.0f, 1.0e-5f);
    history.redo();
    EXPECT_NEAR (real ("trim"), -6.0f, 1.0e-5f);
    EXPECT_FALSE (history.canRedo());
}

TEST_F (UndoHistoryTest, UndoSkipsEntriesEqualToTheLiveState)
{
    gesture ("delay", 3.0f);
    history.checkpoint(); // no change follows: the newest entry equals the live state
    ASSERT_EQ (stacks.undoStack.size(), 2u);

    // The stack holds delay 0 and delay 3 while the live delay is 3. One undo must pass over the 3
    // and land on 0, using up both entries; otherwise the user would press undo and see nothing
    // happen.
    history.undo();
    EXPECT_NEAR (real ("delay"), 0.0f, 1.0e-6f);
    EXPECT_TRUE (stacks.undoStack.empty());
}

TEST_F (UndoHistoryTest, RedoSurvivesOnlyWhileTheLiveStateIsUnchanged)
{
    const struct { const char* what; bool changeInGesture; bool redoApplies; } cases[] = {
        { "gesture start without a change keeps the redo", false, true },
        { "gesture that changes a value drops the redo", true, false },
    };

    for (const auto& c : cases)
    {
        // A new processor per case keeps one case's stacks out of the next.
        DovaProcessor p;
        auto& h = p.undoHistory;
        auto& rotate = *p.apvts.getParameter ("rotate");
        auto& trim = *p.apvts.getParameter ("trim");

        for (const float deg : { 30.0f, 60.0f })
        {
            rotate.beginChangeGesture();
            rotate.setValueNotifyingHost (rotate.convertTo0to1 (deg));
            rotate.endChangeGesture();
        }
        h.undo();
        h.undo();
        ASSERT_EQ (h.stacks.redoStack.size(), 2u) << c.what;

        trim.beginChangeGesture();
        EXPECT_EQ (h.stacks.redoStack.size(), 2u) << c.what; // the value has not moved yet
        if (c.changeInGesture)
            trim.setValueNotifyingHost (trim.convertTo0to1 (-3.0f));
        trim.endChangeGesture();

        h.redo();
        // After both undos the first redo step is 30 degrees, so rotate reads 30 only if the redo
        // stack survived the trim gesture.
        EXPECT_EQ (std::abs (rotate.convertFrom0to1 (rotate.getValue()) - 30.0f) < 1.0e-4f, c.redoApplies) << c.what;
    }
}

TEST_F (UndoHistoryTest, SkewedParameterRedoesAfterUndo)
{
    // "center" is skewed: a written value does not always read back exactly.
    set ("center", 69.0f);
    const auto written = param ("center").convertTo0to1 (69.0f);
    param ("center").setValueNotifyingHost (written);
    // Guards the premise: if the value read back exactly, the test would pass without exercising
    // the rounding.
    ASSERT_NE (param ("center").getValue(), written) << "the case no longer shows the rounding";

    gesture ("center", 100.0f);

    history.undo();
    EXPECT_NEAR (real ("center"), 69.0f, 1.0e-2f);
    EXPECT_TRUE (history.canRedo());
    ASSERT_FALSE (stacks.redoStack.empty());

    history.redo();
    EXPECT_NEAR (real ("center"), 100.0f, 1.0e-2f);
}

TEST_F (UndoHistoryTest, SkewedRoundTripsKeepTheRedoStackForRandomValues)
{
    // The fixed seed repeats the same values on each run, so a failing round can be reproduced.
    juce::Random random (42);

    for (int i = 0; i < 200; ++i)
    {
        const char* id = i % 2 == 0 ? "delay" : "center";
        param (id).setValueNotifyingHost (random.nextFloat());
        auto& p = param (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (random.nextFloat());
        p.endChangeGesture();

        const auto after = p.getValue();
        history.undo();
        ASSERT_TRUE (history.canRedo()) << id << " round " << i;
        history.redo();
        ASSERT_NEAR (p.getValue(), after, 1.0e-6f) << id << " round " << i;
    }
}

TEST_F (UndoHistoryTest, SuspendedAndApplyingRecordNothing)
{
    {
        const dova::ScopedUndoSuspend suspend (history);
        gesture ("delay", 4.0f);
    }
    // Checked after the scope closes: the gesture left no entry, and the suspend count is back to
    // 0.
    EXPECT_TRUE (stacks.undoStack.empty());
    EXPECT_EQ (history.suspendCount.load(), 0);

    auto target = history.capture();
    target.values[3] = 0.5f;
    target.values[5] = 0.25f;
    history.apply (target); // its own gestures come back to the history
    EXPECT_TRUE (stacks.undoStack.empty());
    EXPECT_EQ (param ("rotate").getValue(), 0.5f);
}

TEST_F (UndoHistoryTest, GestureOffTheMessageThreadTakesNoCheckpoint)
{
    std::thread host ([this] { gesture ("trim", -12.0f); });
    // Joining first means the stacks are read only once the other thread has finished with the
    // processor.
    host.join();

    EXPECT_TRUE (stacks.undoStack.empty());
    EXPECT_NEAR (real ("trim"), -12.0f, 1.0e-5f);
}

TEST_F (UndoHistoryTest, ApplyWritesLeadingValuesAndAlwaysRestoresTheTag)
{
    set ("trim", 3.0f);
    set ("delay", 7.0f);

    // Only two of the seven values are given, polarity and delay, so trim must keep its 3.
    dova::Snapshot shortOne { { 1.0f, param ("delay").getValue() }, "user:Short" };
    history.apply (shortOne);
    EXPECT_EQ (param ("polarity").getValue(), 1.0f);
    EXPECT_NEAR (real ("trim"), 3.0f, 1.0e-5f);
    EXPECT_EQ (processor.getUserPresetName(), juce::String ("Short"));

    // Created after the first apply so that its parameter writes are not counted.
    ChangeCounter counter (processor);

    // The values already match, so apply reports no change, yet the tag must still switch to
    // program 4 and clear the user preset name.
    auto same = history.capture();
    same.tag = "program:4";
    history.apply (same);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());
}
