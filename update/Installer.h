#pragma once

#include "Version.h"

#include <juce_core/juce_core.h>

namespace orvane::update
{
/** The downloaded installer's file name: product-version.pkg (mac), product-version-PLATFORM.tar.gz
    (linux) or product-version-Setup.exe. */
juce::String installerFileName (const juce::String& product, const Version& version, const juce::String& platform);

/** Hands a verified installer to the system: the macOS installer, the Windows shell, or on Linux the
    desktop's file manager opened on the folder that holds the archive. Empty on success, else why not. */
juce::String launchInstaller (const juce::File& file);
} // namespace orvane::update
