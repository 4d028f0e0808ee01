#include "Installer.h"

#include "FileHash.h"
#include "Launcher.h"
#include "UpdateMessages.h"

namespace orvane::update
{
juce::String installerFileName (const juce::String& product, const Version& version, const juce::String& platform)
{
    const auto stem = product + "-" + version.toString();

    if (platform.startsWith ("mac"))
        return stem + ".pkg";

    if (platform.startsWith ("linux"))
        return stem + "-" + platform + ".tar.gz";

    return stem + "-Setup.exe";
}

bool installerMatches (const juce::File& file, const Installer& listed, const std::function<bool()>& shouldStop)
{
    if (! file.existsAsFile() || file.getSize() != listed.size || listed.sha256.isEmpty())
        return false;

    return sha256Of (file, shouldStop) == listed.sha256.toLowerCase();
}

juce::String launchInstaller (const juce::File& file)
{
#if JUCE_MAC
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "/usr/bin/open", "-b", "com.apple.installer", file.getFullPathName() }, 0))
        return "macOS would not open the installer";
    return {};
#elif JUCE_WINDOWS
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || ! file.startAsProcess())
        return "Windows would not start the installer";
    return {};
#else
    if (! file.existsAsFile() || file.isSymbolicLink())
        return messages::installerGone;

    // There is no system installer for a plug-in archive here: the user unpacks it from its folder.
    const auto error = orvane::launcher::run ({ "xdg-open", file.getParentDirectory().getFullPathName() });
    return error.isEmpty() ? juce::String() : "the installer's folder did not open: " + error;
#endif
}
} // namespace orvane::update
