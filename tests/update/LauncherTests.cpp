#include "FakePath.h"
#include "Launcher.h"

namespace
{
TEST_F (FakePath, PassesAHostilePathAsOneArgumentAndRunsNothingElse)
{
    fakeProgram ("xdg-open", 0);
    const auto hostile = folder.getChildFile ("it's \"$(touch pwned)\" `touch pwned2`; touch pwned3");
    ASSERT_TRUE (hostile.createDirectory());

    EXPECT_EQ (orvane::launcher::openExternally (hostile.getFullPathName()), juce::String());

    juce::StringArray lines;
    record().readLines (lines);
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], hostile.getFullPathName());

    for (auto* name : { "pwned", "pwned2", "pwned3" })
    {
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (name).exists()) << name;
    }
}

TEST_F (FakePath, ReportsAFailingOrMissingHandler)
{
    fakeProgram ("xdg-open", 3);
    EXPECT_TRUE (orvane::launcher::openExternally ("https://example.invalid/").contains ("exit code 3"));

    removeFromPath ("xdg-open");
    EXPECT_EQ (orvane::launcher::openExternally ("https://example.invalid/"),
        "xdg-open was not found, so nothing could be opened");
    EXPECT_FALSE (orvane::launcher::openExternally ({}).isEmpty());
}

TEST_F (FakePath, AHandlerStillRunningCountsAsStarted)
{
    auto program = folder.getChildFile ("slow-handler");
    program.replaceWithText ("#!/bin/sh\nsleep 30\n", false, false, "\n");
    program.setExecutePermission (true);
    EXPECT_EQ (orvane::launcher::run ({ "slow-handler" }, 50), juce::String());
}
} // namespace
