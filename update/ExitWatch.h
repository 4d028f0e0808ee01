#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace orvane::launcher
{
/** Reaps the programs the launcher started and tells their starter how each one ended.

    It looks with a non-blocking wait on the message thread, on a timer that runs only while a program
    is watched, so nothing ever waits for a program and no thread of ours is left running it. The watch
    goes with the framework's other objects at shutdown, before the plug-in can be unloaded; programs
    still running then are left to the system, and their reports are dropped unheard. */
class ExitWatch : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    /** Called on the message thread with the wait status of a program that ended. */
    using Ended = std::function<void (int status)>;

    /** Watches the child `processId` until it ends, then calls `onEnded` (which may be empty, for a
        program only to be reaped). Message thread only. */
    static void watch (int processId, Ended onEnded);

    /** The programs being watched now, none when the watch was never needed. Message thread only. */
    static int numWatched();

    ~ExitWatch() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ExitWatch)

private:
    ExitWatch() = default;

    void timerCallback() override;

    struct Child
    {
        int processId;
        Ended onEnded;
    };

    std::vector<Child> children;
    int intervalMs = 0;

    JUCE_DECLARE_NON_COPYABLE (ExitWatch)
};
} // namespace orvane::launcher
