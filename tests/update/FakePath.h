#pragma once

#include "ExitWatch.h"
#include "support/FakePrograms.h"

#include <gtest/gtest.h>

/** A test with a folder of fake programs first on PATH. */
class FakePath : public ::testing::Test, protected FakePrograms
{
protected:
    /** Runs the message loop until every program the launcher started has ended and been reported
        on; false after 30 s. */
    static bool everyProgramEnded()
    {
        for (int waited = 0; orvane::launcher::ExitWatch::numWatched() > 0; waited += 5)
        {
            if (waited > 30000)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
};
