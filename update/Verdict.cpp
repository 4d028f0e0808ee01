/*
 * Fills one result step by step and returns at the first obstacle, so each outcome carries the
 * release and installer found up to then.
 */
#include "Verdict.h"

namespace orvane::update
{
Verdict evaluate (const Manifest& manifest,
    const juce::String& product,
    const Version& current,
    const juce::String& platform,
    const std::optional<Version>& os)
{
    Verdict v;
    const auto listed = manifest.products.find (product);

    if (listed == manifest.products.end())
        return v;

    v.release = listed->second;

    if (v.release.version.compare (current) <= 0)
    {
        v.kind = Verdict::Kind::upToDate;
        return v;
    }

    const auto installer = v.release.installers.find (platform);

    if (installer == v.release.installers.end())
    {
        v.kind = Verdict::Kind::noInstaller;
        return v;
    }

    v.installer = installer->second;

    // An unknown system version, or a minimum that is empty or does not parse, skips this test.
    // With a minimum of 10.15, system 10.14 compares as -1 and is too old.
    if (os && v.installer.minOs.isNotEmpty())
        if (const auto minOs = Version::parse (v.installer.minOs); minOs && os->compare (*minOs) < 0)
        {
            v.kind = Verdict::Kind::osTooOld;
            return v;
        }

    v.kind = Verdict::Kind::installable;
    return v;
}
} // namespace orvane::update
