#include "ExitWatch.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    #include <cerrno>
    #include <sys/wait.h>
#endif

namespace orvane::launcher
{
namespace
{
    // The first look comes soon, so an opener that fails at once is reported at once; a program that
    // keeps running (a browser started in the opener's place) is then looked at twice a second.
    constexpr int firstLookMs = 10;
    constexpr int slowestLookMs = 500;

    enum class Look
    {
        running,
        ended,
        gone
    };

    /** Whether the child has ended, without waiting; `gone` when it is no longer ours to reap (a host
        that reaps its children itself, or ignores their ends). */
    Look lookAt (int processId, int& status)
    {
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        for (;;)
        {
            const auto r = waitpid ((pid_t) processId, &status, WNOHANG);

            if (r == 0)
                return Look::running;

            if (r == (pid_t) processId)
                return Look::ended;

            if (errno != EINTR)
                return Look::gone;
        }
#else
        juce::ignoreUnused (processId, status);
        return Look::gone;
#endif
    }
} // namespace

JUCE_IMPLEMENT_SINGLETON (ExitWatch)

void ExitWatch::watch (int processId, Ended onEnded)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto& self = *getInstance();
    self.children.push_back ({ processId, std::move (onEnded) });
    self.intervalMs = firstLookMs;
    self.startTimer (self.intervalMs);
}

int ExitWatch::numWatched()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* self = getInstanceWithoutCreating();
    return self == nullptr ? 0 : (int) self->children.size();
}

ExitWatch::~ExitWatch()
{
    stopTimer();

    // What has ended by now leaves no zombie behind; nobody is left to hear how it ended.
    for (const auto& child : children)
    {
        int status = 0;
        lookAt (child.processId, status);
    }

    clearSingletonInstance();
}

void ExitWatch::timerCallback()
{
    std::vector<std::pair<Ended, int>> ended;

    for (auto it = children.begin(); it != children.end();)
    {
        int status = 0;
        const auto look = lookAt (it->processId, status);

        if (look == Look::running)
        {
            ++it;
            continue;
        }

        if (look == Look::ended && it->onEnded != nullptr)
            ended.emplace_back (std::move (it->onEnded), status);

        it = children.erase (it);
    }

    if (children.empty())
    {
        stopTimer();
    }
    else if (ended.empty())
    {
        intervalMs = juce::jmin (intervalMs * 2, slowestLookMs);
        startTimer (intervalMs);
    }

    // Reported after the list is settled: a report may start another program.
    for (auto& [onEnded, status] : ended)
        onEnded (status);
}
} // namespace orvane::launcher
