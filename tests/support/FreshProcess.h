#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <utility>
#include <vector>

/** Runs one test of this executable alone in a new process of its own, where nothing has started
    the framework's window system yet (it starts once a process), perhaps on another display. */
namespace freshprocess
{
/** Set in a process started only to run one test. */
constexpr auto variable = "KEELMARK_FRESH_PROCESS";

/** Whether this process was started to run one test on its own. */
inline bool inside()
{
    return std::getenv (variable) != nullptr;
}

/** Starts the current test in a new process with these variables set as well, and returns at once;
    false when it could not start. `streams` are the child's outputs to keep (the framework's
    ChildProcess flags); the others go nowhere. */
inline bool start (juce::ChildProcess& child,
    const std::vector<std::pair<const char*, juce::String>>& environment = {},
    int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto name = juce::String (info->test_suite_name()) + "." + info->name();
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    // The child inherits this process's environment as it is when it starts.
    std::vector<std::pair<juce::String, juce::String>> before;
    for (const auto& [key, value] : environment)
    {
        const auto* old = std::getenv (key);
        before.emplace_back (key, old != nullptr ? juce::String (old) : juce::String());
        ::setenv (key, value.toRawUTF8(), 1);
    }
    ::setenv (variable, "1", 1);
    const auto started = child.start (juce::StringArray { executable.getFullPathName(), "--gtest_filter=" + name }, streams);
    ::unsetenv (variable);
    for (const auto& [key, value] : before)
    {
        if (value.isEmpty())
            ::unsetenv (key.toRawUTF8());
        else
            ::setenv (key.toRawUTF8(), value.toRawUTF8(), 1);
    }
    return started;
}

/** Runs the current test in a new process with these variables set as well; its output shows here
    if it fails there. */
inline void run (const std::vector<std::pair<const char*, juce::String>>& environment = {})
{
    juce::ChildProcess child;
    ASSERT_TRUE (start (child, environment)) << "could not start "
                                             << juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    // The output ends when the process closes it, which may be before it has exited; a process
    // that died of a signal reports no exit code, so the test's own verdict is read too.
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (-1);
    EXPECT_TRUE (child.getExitCode() == 0 && output.contains ("[  PASSED  ] 1 test"))
        << "in a process of its own:\n"
        << output;
}

/** Runs the current test in that many new processes, one after the other: how a race falls differs
    from run to run. */
inline void runSeveral (int runs)
{
    for (int i = 1; i <= runs; ++i)
    {
        SCOPED_TRACE (juce::String ("run ") + juce::String (i));
        run();
    }
}
} // namespace freshprocess
