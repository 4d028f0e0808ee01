#include "VirtualDisplay.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace
{
/** Names the file a process started for the test reports its display's server in. */
constexpr auto reportVariable = "KEELMARK_DISPLAY_REPORT";

/** Whether a process of this id is a live Xvfb: not gone, not a zombie, not another program that
    took the id. */
bool xvfbAlive (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    // "<pid> (<name>) <state> ...": the name may hold spaces and parentheses, the state follows the last.
    const auto close = stat.lastIndexOfChar (')');
    if (close < 0)
        return false;
    const auto name = stat.substring (stat.indexOfChar ('(') + 1, close);
    const auto state = stat.substring (close + 1).trimStart().substring (0, 1);
    return name == "Xvfb" && state != "Z" && state != "X";
}
} // namespace

TEST (VirtualDisplayLife, TheServerEndsWithItsTestProcessEvenWhenThatIsKilled)
{
    // ctest ends a test process that runs past its time-out with SIGKILL: no destructor runs there.
    if (freshprocess::inside())
    {
        const juce::File report (std::getenv (reportVariable));
        VirtualDisplay display (24, true);
        if (display.name.isEmpty())
        {
            report.replaceWithText ("error " + display.error);
            return;
        }
        report.replaceWithText ("server " + juce::String (display.serverProcess()) + "\n");
        // Killed by the test long before this ends.
        for (int i = 0; i < 600; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        return;
    }

    juce::TemporaryFile report;
    juce::ChildProcess child;
    // No output kept: the server inherits the child's outputs, and a pipe it held would never end.
    ASSERT_TRUE (freshprocess::start (child, { { reportVariable, report.getFile().getFullPathName() } }, 0));

    // A loaded machine may take a while to start the process and its server: wait for its word, not a time.
    juce::String said;
    for (int poll = 0; poll < 3000 && ! said.endsWithChar ('\n') && ! said.startsWith ("error"); ++poll)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        said = report.getFile().loadFileAsString();
    }
    if (! said.endsWithChar ('\n'))
    {
        child.kill();
        child.waitForProcessToFinish (-1);
        FAIL() << "the child started no display: " << said;
    }
    const auto server = (pid_t) said.fromFirstOccurrenceOf ("server ", false, false).getIntValue();
    ASSERT_GT (server, 0) << said;
    ASSERT_TRUE (xvfbAlive (server)) << "the display's server is not running to begin with";

    ASSERT_TRUE (child.kill());
    child.waitForProcessToFinish (-1);

    // The server goes at once once its parent has gone; the polls only allow for a loaded machine.
    bool gone = false;
    for (int poll = 0; poll < 3000 && ! gone; ++poll)
    {
        gone = ! xvfbAlive (server);
        if (! gone)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    EXPECT_TRUE (gone) << "the display's server outlived its killed test process";

    // Not left running when it outlived the test process.
    if (! gone)
        ::kill (server, SIGKILL);
}
