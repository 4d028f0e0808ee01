#include "Launcher.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    #include <cerrno>
    #include <fcntl.h>
    #include <signal.h>
    #include <spawn.h>
    #include <sys/wait.h>
    #include <thread>
    #include <unistd.h>
extern char** environ;
#endif

namespace orvane::launcher
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
juce::String run (const juce::StringArray& argv, int waitMs)
{
    if (argv.isEmpty() || argv[0].isEmpty())
        return "There was nothing to start";

    const auto program = argv[0];
    std::vector<std::string> storage;
    storage.reserve ((size_t) argv.size());
    for (const auto& a : argv)
        storage.push_back (a.toStdString());

    std::vector<char*> args;
    for (auto& s : storage)
        args.push_back (s.data());
    args.push_back (nullptr);

    // The child must not write into the host's terminal or read from it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const auto spawned = posix_spawnp (&pid, storage[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawned != 0)
        return spawned == ENOENT ? program + " was not found, so nothing could be opened"
                                 : program + " could not be started";

    // A desktop handler hands the request on and ends at once; one that keeps running (a browser
    // started in its place) is left to run, and reaped by nobody but the system.
    for (auto waited = 0;; waited += 10)
    {
        int status = 0;
        const auto r = waitpid (pid, &status, WNOHANG);

        if (r == pid)
        {
            if (WIFEXITED (status) && WEXITSTATUS (status) == 0)
                return {};

            if (WIFEXITED (status) && WEXITSTATUS (status) == 127)
                return program + " was not found, so nothing could be opened";

            return program + " could not open it (it ended with "
                   + (WIFEXITED (status) ? "exit code " + juce::String (WEXITSTATUS (status))
                                         : juce::String ("a signal"))
                   + ")";
        }

        if (r < 0 && errno != EINTR)
            return {};

        if (waited >= waitMs)
        {
            // Still running: reap it whenever it ends, so no zombie stays behind in the host.
            std::thread ([pid]
                { waitpid (pid, nullptr, 0); })
                .detach();
            return {};
        }

        juce::Thread::sleep (10);
    }
}
#else
juce::String run (const juce::StringArray&, int)
{
    return "Starting programs is not supported on this system";
}
#endif

juce::String openExternally (const juce::String& addressOrPath)
{
    if (addressOrPath.isEmpty())
        return "There was nothing to open";

#if JUCE_LINUX || JUCE_BSD
    return run ({ "xdg-open", addressOrPath });
#elif JUCE_MAC
    return run ({ "/usr/bin/open", addressOrPath });
#elif JUCE_WINDOWS
    // ShellExecute takes the target as one string and runs no command interpreter.
    const auto ok = addressOrPath.containsChar (':') && ! juce::File::isAbsolutePath (addressOrPath)
                        ? juce::URL (addressOrPath).launchInDefaultBrowser()
                        : juce::File (addressOrPath).startAsProcess();
    return ok ? juce::String() : juce::String ("Windows would not open it");
#else
    return "Opening files is not supported on this system";
#endif
}
} // namespace orvane::launcher
