/*
 * Tests reading, printing and comparing version numbers. Parsing gives an optional, empty for text
 * that is not a version, and the other tests rely on that before they print or compare.
 */
#include "Version.h"

#include <gtest/gtest.h>

using orvane::update::Version;

namespace
{
TEST (Version, ParsesWhatTheListMayWrite)
{
    // Pairs the input with what toString gives back. Leading zeros, outer spaces and one v are
    // dropped, so "01.002" prints as "1.2", but missing parts are not filled in.
    const std::vector<std::pair<juce::String, juce::String>> good {
        { "1", "1" },
        { "1.0.0", "1.0.0" },
        { "  1.2  ", "1.2" },
        { "v1.2", "1.2" },
        { "V1.2", "1.2" },
        { "01.002", "1.2" },
        { "999999.0.999999.1", "999999.0.999999.1" },
        { "000000", "0" },
    };

    for (const auto& [text, shown] : good)
    {
        SCOPED_TRACE (text);
        const auto v = Version::parse (text);
        // Has to stop the test, because the next line dereferences the result.
        ASSERT_TRUE (v.has_value());
        EXPECT_EQ (v->toString(), shown);
    }
}

TEST (Version, RefusesWhatIsNotAVersion)
{
    // A part is limited by its digits, not its value: "1.0000000" fails with seven zeros, while
    // "000000" is accepted above.
    for (auto* text : { "", " ", "v", "vv1.2", "1.2v", ".1", "1.", "1..2", "1.a", "1,2", "-1", "+1", "1.2.3.4.5", "1000000", "1.0000000", "1 .2", "1e3", "\xd9\xa1" })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (Version::parse (juce::String::fromUTF8 (text)).has_value());
    }
}

TEST (Version, ComparesPartByPartWithMissingPartsAsZero)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };

    for (const auto& c : std::vector<Case> { { "1.0", "1.0.0", 0 },
             { "1.0.1", "1.0", 1 },
             { "1.0", "1.0.1", -1 },
             { "2", "1.999999", 1 },
             { "1.10", "1.9", 1 },
             { "0.0.0.1", "0", 1 },
             { "999999", "999998.999999.999999.999999", 1 } })
    {
        SCOPED_TRACE (juce::String (c.a) + " vs " + c.b);
        // Both texts must parse, since the results are dereferenced unchecked.
        EXPECT_EQ (Version::parse (c.a)->compare (*Version::parse (c.b)), c.expected);
        EXPECT_EQ (Version::parse (c.b)->compare (*Version::parse (c.a)), -c.expected);
    }
}
} // namespace
