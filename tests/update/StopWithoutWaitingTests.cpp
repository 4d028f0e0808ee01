// A check that is busy reading its list cannot be interrupted; stopping it (Cancel, Escape, closing
// the window) must come back at once and leave the reading to end on its own, posting nothing.

#include "CheckerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace orvane::update;

namespace
{
/** Stands in for reading the list: it holds the worker until the test opens its gate (or, should
    nobody ever open it, for 30 s) and notes when it ends, next to what the test notes. */
struct HeldReading
{
    juce::WaitableEvent entered { true }, gate { true };
    std::atomic<int> readings { 0 };
    std::mutex mutex;
    juce::StringArray events;

    void note (const juce::String& event)
    {
        const std::lock_guard<std::mutex> l (mutex);
        events.add (event);
    }

    juce::StringArray noted()
    {
        const std::lock_guard<std::mutex> l (mutex);
        return events;
    }
};
} // namespace

class StoppingACheck : public CheckerFixture
{
protected:
    /** A checker whose check holds in the reading of its list, started and waited for until it does. */
    std::shared_ptr<HeldReading> checkHeldInReading()
    {
        publish ("1.1.0", LoopbackServer::pattern (1000));
        auto reading = std::make_shared<HeldReading>();
        auto s = service();
        s.readList = [reading] (const juce::String& text, const PublicKey& key, bool allowLocal)
        {
            reading->entered.signal();
            reading->gate.wait (30000);
            reading->note ("reading ended");
            return openManifest (text, key, allowLocal);
        };
        checker = std::make_unique<Checker> ("Keelmark", "1.0.0", host, nullptr, s);
        checker->checkNow();
        EXPECT_TRUE (reading->entered.wait (30000));
        return reading;
    }

    /** Notes that the stop came back, then lets the reading end, waits for its job to go and runs
        whatever it posted. */
    static void letGo (HeldReading& reading)
    {
        reading.note ("stopped");
        reading.gate.signal();
        EXPECT_TRUE (Checker::waitForStoppedJobs (30000));
        runPostedMessages();
    }
};

TEST_F (StoppingACheck, CancelAndEscapeNeverWaitForTheListBeingRead)
{
    struct Case
    {
        const char* name;
        std::function<void()> stop;
    };

    const std::vector<Case> cases {
        // A click is delivered through the message loop.
        { "Cancel", [this]
            {
                card().secondaryButton.triggerClick();
                EXPECT_TRUE (reaches (Checker::hidden));
            } },
        { "Escape", [this]
            { card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        const auto reading = checkHeldInReading();
        k.stop();
        letGo (*reading);

        EXPECT_EQ (reading->noted().joinIntoString (", "), "stopped, reading ended");
        // The list it read was a good one; none of it reaches the card.
        EXPECT_EQ (checker->getState(), Checker::hidden);
        EXPECT_FALSE (checker->hasJob());
        EXPECT_FALSE (card().isVisible());
        EXPECT_EQ (checker->getRelease().name, juce::String());
    }
}

TEST_F (StoppingACheck, ClosingTheWindowNeverWaitsForTheListBeingRead)
{
    const auto reading = checkHeldInReading();
    checker.reset();
    letGo (*reading);

    EXPECT_EQ (reading->noted().joinIntoString (", "), "stopped, reading ended");
    EXPECT_EQ (host.getNumChildComponents(), 0);
}

TEST_F (StoppingACheck, ALaterCheckRunsWhileTheStoppedOneStillReads)
{
    publish ("1.1.0", LoopbackServer::pattern (1000));
    const auto reading = std::make_shared<HeldReading>();
    auto s = service();
    s.readList = [reading] (const juce::String& text, const PublicKey& key, bool allowLocal)
    {
        // Only the first check is held.
        if (reading->readings++ == 0)
        {
            reading->entered.signal();
            reading->gate.wait (30000);
        }
        return openManifest (text, key, allowLocal);
    };
    auto& c = *(checker = std::make_unique<Checker> ("Keelmark", "1.0.0", host, nullptr, s));

    c.checkNow();
    ASSERT_TRUE (reading->entered.wait (30000));
    c.dismiss();
    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));

    // The first check's result, let go only now, changes nothing.
    reading->gate.signal();
    ASSERT_TRUE (Checker::waitForStoppedJobs (30000));
    runPostedMessages();
    EXPECT_EQ (c.getState(), Checker::updateAvailable);
}
