#pragma once

// Runs a check as an ordinary user: an administrator reads and writes everything, so checks of what
// a user may not touch run in a child process that drops to "nobody" first when the tests run as root.

#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

/** The check's verdict from a child process: 0 passed, 1 failed, 2 could not drop privileges,
    -1 did not end within 30 s (then it is killed). */
inline int checkAsOrdinaryUser (const std::function<bool()>& check)
{
    const auto pid = ::fork();

    if (pid < 0)
        return -1;

    if (pid == 0)
    {
        if (::geteuid() == 0 && (::setgid (65534) != 0 || ::setuid (65534) != 0))
            ::_exit (2);
        ::_exit (check() ? 0 : 1);
    }

    int status = 0;
    for (int waited = 0; waited < 30000; waited += 10)
    {
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        juce::Thread::sleep (10);
    }

    ::kill (pid, SIGKILL);
    ::waitpid (pid, &status, 0);
    return -1;
}
