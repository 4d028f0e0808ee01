#include "Launcher.h"

#include "ExitWatch.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    #include <cerrno>
    #include <fcntl.h>
    #include <signal.h>
    #include <spawn.h>
    #include <sys/wait.h>
    #include <unistd.h>
extern char** environ;
#endif

namespace orvane::launcher
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
namespace
{
    juce::String notFound (const juce::String& program)
    {
        return program + " was not found, so nothing could be opened";
    }

    /** Why a program that ended with this wait status did not do its job; empty for a clean exit. */
    juce::String failureOf (const juce::String& program, int status)
    {
        if (WIFEXITED (status) && WEXITSTATUS (status) == 0)
            return {};

        // The exit code a program gives when it could not find what it was to run.
        if (WIFEXITED (status) && WEXITSTATUS (status) == 127)
            return notFound (program);

        return program + " could not open it (it ended with "
               + (WIFEXITED (status) ? "exit code " + juce::String (WEXITSTATUS (status)) : juce::String ("a signal"))
               + ")";
    }
} // namespace

juce::String run (const juce::StringArray& argv, Failure onFailure)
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
        return spawned == ENOENT ? notFound (program) : program + " could not be started";

    // A desktop handler hands the request on and ends at once, or keeps running (a browser started in
    // its place); either way the click that started it goes on, and the watch reports a failing end.
    ExitWatch::watch ((int) pid, [program, onFailure = std::move (onFailure)] (int status)
        {
            const auto why = failureOf (program, status);

            if (why.isNotEmpty() && onFailure != nullptr)
                onFailure (why); });
    return {};
}
#else
juce::String run (const juce::StringArray&, Failure)
{
    return "Starting programs is not supported on this system";
}
#endif

juce::String openExternally (const juce::String& addressOrPath, Failure onFailure)
{
    if (addressOrPath.isEmpty())
        return "There was nothing to open";

#if JUCE_LINUX || JUCE_BSD
    return run ({ "xdg-open", addressOrPath }, std::move (onFailure));
#elif JUCE_MAC
    return run ({ "/usr/bin/open", addressOrPath }, std::move (onFailure));
#elif JUCE_WINDOWS
    // ShellExecute takes the target as one string and runs no command interpreter. It hands the
    // target on and returns; nothing is left to report later.
    juce::ignoreUnused (onFailure);
    const auto ok = addressOrPath.containsChar (':') && ! juce::File::isAbsolutePath (addressOrPath)
                        ? juce::URL (addressOrPath).launchInDefaultBrowser()
                        : juce::File (addressOrPath).startAsProcess();
    return ok ? juce::String() : juce::String ("Windows would not open it");
#else
    juce::ignoreUnused (onFailure);
    return "Opening files is not supported on this system";
#endif
}
} // namespace orvane::launcher
