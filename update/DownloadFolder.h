#pragma once

#include "DownloadClaim.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane::update
{
/** Where downloads of `product` go, each in a folder of its own: "Orvane/Updates" in the user's
    cache folder ($XDG_CACHE_HOME, else ~/.cache) on Linux, "Orvane Updates" in the per-user
    temporary folder elsewhere. On Linux the folder is made with mode 0700 and refused when it is a
    link or belongs to someone else. Returns the folder, or an invalid File and the reason in `error`. */
juce::File downloadRoot (juce::String& error);

/** Makes a new, empty folder for one download: product + "-" + 16 random hexadecimal digits,
    created exclusively (never one that already exists). An invalid File and the reason on failure. */
juce::File makeDownloadFolder (const juce::String& product, juce::String& error);

/** Makes a new download folder as `makeDownloadFolder` does and claims it at once (a folder that
    another instance's removal takes in between is given up for a new one); on a file system that
    cannot lock, the folder is kept without a hold. Null and the reason in `error` on failure, which
    leaves no folder behind. */
std::unique_ptr<DownloadClaim> makeClaimedDownloadFolder (const juce::String& product, juce::String& error);

/** Deletes every earlier download folder of `product` (finished or not) with what is in it, except
    the folders that an instance still claims and those whose claim cannot be checked; links in their
    place are removed, never followed. */
void removeDownloadFolders (const juce::String& product);
} // namespace orvane::update
