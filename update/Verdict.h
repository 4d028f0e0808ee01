#pragma once

#include "Manifest.h"

#include <optional>

namespace orvane::update
{
/** What an accepted update list means for this build. */
struct Verdict
{
    enum class Kind : int
    {
        upToDate = 0,
        installable = 1,
        notListed = 2,
        noInstaller = 3,
        osTooOld = 4
    };

    Kind kind = Kind::notListed;
    Release release;
    Installer installer;
};

/** Compares the list's release of `product` with the running version `current` on `platform`, on an
    operating system of version `os` (absent when it cannot be told). */
Verdict evaluate (const Manifest& manifest,
    const juce::String& product,
    const Version& current,
    const juce::String& platform,
    const std::optional<Version>& os);
} // namespace orvane::update
