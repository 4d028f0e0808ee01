/*
 * Checks how programs are started without a shell and without waiting for them. openExternally and
 * run return a text when nothing could be started and an empty one otherwise; from then on
 * ExitWatch counts the program until it ends, and a bad ending goes to the failure callback. That
 * report needs the message loop, so the tests pump it before they look at `failures`. What the
 * fake programs received is read back from their record.
 */
#include "ExitWatch.h"
#include "FakePath.h"
#include "Launcher.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
using orvane::launcher::ExitWatch;

class Launcher : public FakePath
{
protected:
    /** Runs the message loop until `condition` holds; false after 30 s. */
    template <typename Condition>
    static bool pumpUntil (Condition condition)
    {
        // Time is counted in slices of 5 ms asked of the loop, not read from a clock. The
        // condition is tested before each slice, so one that already holds returns at once.
        for (int waited = 0; ! condition(); waited += 5)
        {
            if (waited > 30000)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }

    /** Collects late failures. Shared, so a report that came after the test would find it alive. */
    orvane::launcher::Failure collect() const
    {
        return [into = failures] (const juce::String& why)
        { into->add (why); };
    }

    std::shared_ptr<juce::StringArray> failures = std::make_shared<juce::StringArray>();
};

/** The ids of this process's threads. */
std::set<juce::String> threadsNow()
{
    // Linux keeps one folder per thread here, named by the thread's id.
    std::set<juce::String> ids;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        ids.insert (task.getFileName());
    return ids;
}

TEST_F (Launcher, PassesAHostilePathAsOneArgumentAndRunsNothingElse)
{
    fakeProgram ("xdg-open", 0);
    // The name holds both kinds of quote, two forms of command substitution and a semicolon, so a
    // shell that parsed it could leave a pwned file behind.
    const auto hostile = folder.getChildFile ("it's \"$(touch pwned)\" `touch pwned2`; touch pwned3");
    ASSERT_TRUE (hostile.createDirectory());

    EXPECT_EQ (orvane::launcher::openExternally (hostile.getFullPathName(), collect()), juce::String());
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_TRUE (failures->isEmpty());

    juce::StringArray lines;
    record().readLines (lines);
    lines.removeEmptyStrings();
    // The record has a line per argument, so one line means the spaces did not split the path.
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], hostile.getFullPathName());

    for (auto* name : { "pwned", "pwned2", "pwned3" })
    {
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (name).exists()) << name;
    }
}

TEST_F (Launcher, SaysAtOnceWhatCannotStartAndLaterHowAStartedOpenerFailed)
{
    struct Case
    {
        const char* name;
        const char* script; // null: no opener on PATH
        // `now` is the returned text and `later` the one given to the callback; a row has at most
        // one of them.
        juce::String target, now, later;
    };

    const auto* url = "https://example.invalid/";
    // 127 is a shell's exit code for a command it could not find, so it gets the same words as a
    // missing opener. A signal leaves no exit code to quote.
    const std::vector<Case> cases {
        { "opened", "exit 0\n", url, {}, {} },
        { "failing exit", "exit 3\n", url, {}, "xdg-open could not open it (it ended with exit code 3)" },
        { "its own program missing", "exit 127\n", url, {}, "xdg-open was not found, so nothing could be opened" },
        { "killed", "kill -KILL $$\n", url, {}, "xdg-open could not open it (it ended with a signal)" },
        { "no opener", nullptr, url, "xdg-open was not found, so nothing could be opened", {} },
        { "nothing to open", "exit 0\n", {}, "There was nothing to open", {} },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        // Both carry over between rows, and record().exists() has to speak for this row alone.
        failures->clear();
        record().deleteFile();

        if (k.script != nullptr)
            fakeScript ("xdg-open", recording() + k.script);
        else
            removeFromPath ("xdg-open");

        EXPECT_EQ (orvane::launcher::openExternally (k.target, collect()), k.now);

        // A started opener is watched until it ends; what could not start reports nothing more.
        EXPECT_EQ (ExitWatch::numWatched(), k.now.isEmpty() ? 1 : 0);

        ASSERT_TRUE (everyProgramEnded());
        // An empty text becomes an empty array, because StringArray ("") would hold one empty
        // string.
        EXPECT_EQ (*failures, k.later.isEmpty() ? juce::StringArray() : juce::StringArray (k.later));
        EXPECT_EQ (record().exists(), k.now.isEmpty());
    }
}

TEST_F (Launcher, ReturnsWhileTheOpenerRunsAndReportsItsFailureWhenItEnds)
{
    heldProgram ("xdg-open", 5);

    // The framework's timer thread is the only one a watch may need; start it before looking.
    struct Idle : juce::Timer
    {
        void timerCallback() override {}
    } idle;
    idle.startTimer (1000);
    idle.stopTimer();
    const auto threadsBefore = threadsNow();

    // The opener cannot end before the release below, so this returned without waiting for it.
    EXPECT_EQ (orvane::launcher::openExternally ("https://example.invalid/", collect()), juce::String());
    EXPECT_EQ (ExitWatch::numWatched(), 1);
    const auto threadsAfter = threadsNow();
    // Asks whether the later ids are all among the earlier ones, so a thread that ended meanwhile
    // does no harm. std::includes needs sorted ranges, which std::set gives.
    EXPECT_TRUE (std::includes (threadsBefore.begin(), threadsBefore.end(), threadsAfter.begin(), threadsAfter.end()))
        << "a thread was left to wait for the opener";

    ASSERT_TRUE (waitUntilHeld());
    release();
    ASSERT_TRUE (pumpUntil ([this]
        { return ! failures->isEmpty(); }));
    EXPECT_EQ (*failures, juce::StringArray ("xdg-open could not open it (it ended with exit code 5)"));
    // The loop stopped at the report, so the watch has to be gone by then.
    EXPECT_EQ (ExitWatch::numWatched(), 0);
}

TEST_F (Launcher, RunsAProgramByNameWithItsArguments)
{
    fakeProgram ("helper", 0);
    EXPECT_EQ (orvane::launcher::run ({ "helper", "one two", "--three" }, collect()), juce::String());
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_EQ (recordedArguments(), juce::StringArray ({ "one two", "--three" }));
    EXPECT_TRUE (failures->isEmpty());

    // An empty list and an empty program name are refused alike, through the return value.
    EXPECT_EQ (orvane::launcher::run ({}, collect()), "There was nothing to start");
    EXPECT_EQ (orvane::launcher::run ({ "" }, collect()), "There was nothing to start");
}
} // namespace
