#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

/** Puts a folder of fake programs first on PATH for the life of a test. */
class FakePath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("launcher");
        ASSERT_TRUE (folder.createDirectory());
        oldPath = std::getenv ("PATH");
        setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    /** A fake program that writes each argument on its own line to `record`, then exits with code. */
    juce::File fakeProgram (const juce::String& name, int exitCode)
    {
        auto program = folder.getChildFile (name);
        program.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                                     + record().getFullPathName() + "\"\nexit " + juce::String (exitCode) + "\n",
            false,
            false,
            "\n");
        program.setExecutePermission (true);
        return program;
    }

    /** The lines the last fake program wrote. */
    juce::StringArray recordedArguments() const
    {
        juce::StringArray lines;
        record().readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File record() const { return folder.getChildFile ("args.txt"); }

    juce::File folder;
    juce::String oldPath;
};
