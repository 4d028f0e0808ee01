#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A folder of fake programs first on PATH for its lifetime. Each fake writes its arguments, one a
    line, to a record file and ends with the exit code it was made with. Tests use it to see what
    the launcher would have started, with no desktop and nothing really run. */
class FakePrograms
{
public:
    // Tests run in parallel processes, so the folder's name is unique rather than merely free.
    FakePrograms()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("keelmark-programs-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~FakePrograms()
    {
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** Makes (or remakes) the fake program `name`. */
    juce::File fakeProgram (const juce::String& name, int exitCode)
    {
        return fakeScript (name, recording() + "exit " + juce::String (exitCode) + "\n");
    }

    /** Makes (or remakes) the fake program `name`, which records its arguments, then waits until the
        test calls `release` (or this folder goes, so no fake outlives its test) and ends with
        `exitCode`: an opener that is still running whenever the test looks. */
    juce::File heldProgram (const juce::String& name, int exitCode)
    {
        folder.getChildFile ("held").deleteFile();
        folder.getChildFile ("release").deleteFile();
        return fakeScript (name,
            recording() + ": > " + quoted (folder.getChildFile ("held")) + "\nPATH=\"$PATH:/usr/bin:/bin\"\nwhile [ ! -e "
                + quoted (folder.getChildFile ("release")) + " ] && [ -d " + quoted (folder) + " ]; do sleep 0.02; done\nexit "
                + juce::String (exitCode) + "\n");
    }

    /** Makes (or remakes) the fake program `name` from a shell script's lines. */
    juce::File fakeScript (const juce::String& name, const juce::String& lines)
    {
        auto program = folder.getChildFile (name);
        program.replaceWithText ("#!/bin/sh\n" + lines, false, false, "\n");
        program.setExecutePermission (true);
        return program;
    }

    /** True once a held fake has recorded its arguments and is waiting. */
    bool isHeld() const { return folder.getChildFile ("held").exists(); }

    /** Waits until a held fake has recorded its arguments and is waiting; false after 30 s. */
    bool waitUntilHeld() const
    {
        for (int waited = 0; ! isHeld(); waited += 5)
        {
            if (waited > 30000)
                return false;
            juce::Thread::sleep (5);
        }
        return true;
    }

    /** Lets every held fake end. */
    void release() { folder.getChildFile ("release").create(); }

    /** Removes the fake and leaves PATH holding nothing else, so no such program can be found. */
    void removeFromPath (const juce::String& name)
    {
        folder.getChildFile (name).deleteFile();
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    /** Every argument the fakes were given, in order. */
    juce::StringArray recordedArguments() const
    {
        juce::StringArray lines;
        record().readLines (lines);
        lines.removeEmptyStrings (false);
        return lines;
    }

    juce::File record() const { return folder.getChildFile ("arguments.txt"); }

    /** The script lines that append a fake's arguments to the record, one a line. */
    juce::String recording() const
    {
        return "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> " + quoted (record()) + "\n";
    }

    static juce::String quoted (const juce::File& f) { return "\"" + f.getFullPathName() + "\""; }

    juce::File folder;
    juce::String oldPath;
};

/** A fake xdg-open first on PATH. */
class FakeOpener : public FakePrograms
{
public:
    explicit FakeOpener (int exitCode = 0) { fakeProgram ("xdg-open", exitCode); }

    void removeEveryOpener() { removeFromPath ("xdg-open"); }
    juce::StringArray arguments() const { return recordedArguments(); }
};
