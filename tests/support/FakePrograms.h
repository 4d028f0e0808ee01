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
        auto program = folder.getChildFile (name);
        program.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                                     + record().getFullPathName() + "\"\nexit " + juce::String (exitCode) + "\n",
            false,
            false,
            "\n");
        program.setExecutePermission (true);
        return program;
    }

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
