#include "PresetStepping.h"
#include "Presets.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::String stepName (int current, bool user, int delta)
{
    const auto target = tindra::presetStepTarget (DovaPresets::menuOrder(), current, user, delta);
    return target < 0 ? juce::String ("none") : juce::String (DovaPresets::all()[(size_t) target].name);
}

TEST (PresetStep, WrapsAndLeavesAUserPresetForTheEnds)
{
    const auto last = (int) DovaPresets::all().size() - 1;

    const struct
    {
        int current;
        bool user;
        int delta;
        const char* expected;
    } cases[] = {
        { 0, false, 1, "Bass / DI to Amp" },
        { 0, false, -1, "Guitar / Amp and DI" },
        { last, false, 1, "Init" },
        { last, false, -1, "Guitar / Close and Sub" },
        { 5, true, 1, "Init" },
        { 5, true, -1, "Guitar / Amp and DI" },
        { 5, true, 0, "Guitar / Amp and DI" }, // below 1 steps back
        { 99, false, 1, "Bass / DI to Amp" }, // an unknown program counts as the first
        { 0, false, 14, "Bass / DI to Amp" },
        { 0, false, -27, "Guitar / Amp and DI" },
        { 3, false, std::numeric_limits<int>::max(), "Init" }, // no overflow: (3 + 2^31 - 1) mod 13 = 0
        { 3, false, std::numeric_limits<int>::min(), "Drums / Snare Bottom" }, // (3 - 2^31) mod 13 = 5
    };

    for (const auto& c : cases)
        EXPECT_EQ (stepName (c.current, c.user, c.delta), juce::String (c.expected)) << c.current << " " << c.user << " " << c.delta;
}

TEST (PresetStep, FollowsTheMenuOrderNotTheIndex)
{
    const std::vector<int> order { 4, 0, 2 };
    EXPECT_EQ (tindra::presetStepTarget (order, 0, false, 1), 2);
    EXPECT_EQ (tindra::presetStepTarget (order, 4, false, -1), 2);
    EXPECT_EQ (tindra::presetStepTarget (order, 2, false, 1), 4);
    EXPECT_EQ (tindra::presetStepTarget (order, 0, true, 1), 4);
    EXPECT_EQ (tindra::presetStepTarget ({}, 0, false, 1), -1);
    EXPECT_EQ (tindra::presetStepTarget ({}, 0, true, -1), -1);
}
} // namespace
