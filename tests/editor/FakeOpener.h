#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A fake xdg-open first on PATH for its lifetime: it writes each argument on its own line to a
    record file and ends with the given code. */
class FakeOpener
{
public:
    explicit FakeOpener (int exitCode = 0)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("keelmark-opener-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

        auto program = folder.getChildFile ("xdg-open");
        program.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + record().getFullPathName()
                                     + "\"\nexit " + juce::String (exitCode) + "\n",
            false,
            false,
            "\n");
        program.setExecutePermission (true);
    }

    ~FakeOpener()
    {
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** Removes the fake and leaves PATH holding nothing else, so no opener can be found. */
    void removeEveryOpener()
    {
        folder.getChildFile ("xdg-open").deleteFile();
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    /** Every argument the fake was given, in order. */
    juce::StringArray arguments() const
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
