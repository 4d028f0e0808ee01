#pragma once

#include "Launcher.h"
#include "Manifest.h"
#include "Version.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace orvane::update
{
/** The downloaded installer's file name: product-version.pkg (mac), product-version-PLATFORM.tar.gz
    (linux) or product-version-Setup.exe. */
juce::String installerFileName (const juce::String& product, const Version& version, const juce::String& platform);

/** True when `file` is the listed installer: it exists, has the listed size and the listed SHA-256.
    Hashes in chunks and gives false as soon as `shouldStop` says stop. Run it again right before
    the start, so a file swapped after its first check is caught. */
bool installerMatches (const juce::File& file, const Installer& listed, const std::function<bool()>& shouldStop = {});

/** Hands a verified installer to the system: the macOS installer, the Windows shell, or on Linux the
    desktop's file manager opened on the folder that holds the archive. Returns at once: empty when it
    was handed on, else why not. A start that fails later is reported to `onFailure` with the same
    kind of text. */
juce::String launchInstaller (const juce::File& file, launcher::Failure onFailure = {});
} // namespace orvane::update
