/*
 * Feeds evaluate a table of manifests, product keys, versions, platforms and OS versions and
 * checks the verdict for each row. listOf makes its manifests by signing a list and passing it
 * through openManifest, so evaluate gets what the parser really produces. The loop then checks
 * which parts of the verdict are filled in for that kind.
 */
#include "support/ManifestSigner.h"
#include "Verdict.h"

#include <gtest/gtest.h>

using namespace orvane::update;

namespace
{
Manifest listOf (const juce::String& version, const juce::String& minOs = {})
{
    auto p = signer::payload (version);
    if (minOs.isNotEmpty())
        p["products"]["Keelmark"]["platforms"]["linux-x64"].getDynamicObject()->setProperty ("min_os", minOs);

    // The result is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    auto opened = openManifest (signer::signedList (signer::text (p)), signer::testKeys().publicKey, false);
    EXPECT_EQ (opened.refusal, Refusal::none) << opened.reason;
    return opened.manifest;
}

std::optional<Version> v (const char* text)
{
    return Version::parse (text);
}

TEST (Evaluate, GivesEachOfItsVerdicts)
{
    using K = Verdict::Kind;

    struct Case
    {
        const char* name;
        Manifest manifest;
        const char* product;
        const char* current;
        const char* platform;
        std::optional<Version> os;
        K expected;
    };

    // Missing version parts count as zero, so 1.0 equals 1.0.0 while 1.0.1 is newer. A min_os
    // equal to the running version is enough, and an unknown OS version does not block an install.
    const std::vector<Case> cases {
        { "newer, installable", listOf ("1.1.0"), "Keelmark", "1.0.0", "linux-x64", std::nullopt, K::installable },
        { "1.0.1 against 1.0", listOf ("1.0.1"), "Keelmark", "1.0", "linux-x64", std::nullopt, K::installable },
        { "equal", listOf ("1.0.0"), "Keelmark", "1.0", "linux-x64", std::nullopt, K::upToDate },
        { "older", listOf ("0.9"), "Keelmark", "1.0.0", "linux-x64", std::nullopt, K::upToDate },
        { "not listed", listOf ("2.0"), "Other", "1.0.0", "linux-x64", std::nullopt, K::notListed },
        { "product key case differs", listOf ("2.0"), "keelmark", "1.0.0", "linux-x64", std::nullopt, K::notListed },
        { "no products", Manifest {}, "Keelmark", "1.0.0", "linux-x64", std::nullopt, K::notListed },
        { "no installer here", listOf ("2.0"), "Keelmark", "1.0.0", "win-x64", std::nullopt, K::noInstaller },
        { "OS too old", listOf ("2.0", "14"), "Keelmark", "1.0.0", "linux-x64", v ("13.6"), K::osTooOld },
        { "OS just new enough", listOf ("2.0", "13.6"), "Keelmark", "1.0.0", "linux-x64", v ("13.6"), K::installable },
        { "OS unknown", listOf ("2.0", "14"), "Keelmark", "1.0.0", "linux-x64", std::nullopt, K::installable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The parsed version is dereferenced unchecked, so each `current` in the table has to be a
        // valid version.
        const auto verdict = evaluate (c.manifest, c.product, *Version::parse (c.current), c.platform, c.os);
        EXPECT_EQ (verdict.kind, c.expected);

        if (c.expected == K::notListed)
            EXPECT_TRUE (verdict.release.product.isEmpty());
        else
            EXPECT_EQ (verdict.release.product, "Keelmark");

        // An OS that is too old still gets the installer's details, while an up-to-date product
        // gets none although the list has some.
        if (c.expected == K::installable || c.expected == K::osTooOld)
            EXPECT_EQ (verdict.installer.size, 1234);
        else
            EXPECT_TRUE (verdict.installer.url.isEmpty());
    }
}
} // namespace
