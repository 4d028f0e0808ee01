/*
 * Names a downloaded installer, checks it against its entry in the update list, and hands it to
 * the system. The check compares size before hash, and the launch does not repeat it, so the
 * caller runs it beforehand. A launch reports an immediate failure by its return value; on macOS
 * and in the xdg-open branch, a later one goes to onFailure.
 */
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

    // A platform "linux-x64" gives the stem followed by "-linux-x64.tar.gz"; one that matches
    // neither prefix gets the Setup.exe name.
    if (platform.startsWith ("linux"))
        return stem + "-" + platform + ".tar.gz";

    return stem + "-Setup.exe";
}

bool installerMatches (const juce::File& file, const Installer& listed, const std::function<bool()>& shouldStop)
{
    // The size is compared first because it costs no reading. An empty listed hash must be refused
    // here: sha256Of returns an empty string on failure, and the two would compare equal.
    if (! file.existsAsFile() || file.getSize() != listed.size || listed.sha256.isEmpty())
        return false;

    return sha256Of (file, shouldStop) == listed.sha256.toLowerCase();
}

juce::String launchInstaller (const juce::File& file, launcher::Failure onFailure)
{
#if JUCE_MAC
    const juce::String refused ("macOS would not open the installer");
    const auto error = orvane::launcher::run ({ "/usr/bin/open", "-b", "com.apple.installer", file.getFullPathName() },
        [refused, onFailure = std::move (onFailure)] (const juce::String&)
        {
            if (onFailure != nullptr)
                onFailure (refused);
        });
    // The launcher's own reason is replaced by the same fixed sentence that a later failure
    // reports.
    return error.isEmpty() ? juce::String() : refused;
#elif JUCE_WINDOWS
    // The shell's answer comes at once through startAsProcess, so onFailure is never called here.
    juce::ignoreUnused (onFailure);
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || ! file.startAsProcess())
        return "Windows would not start the installer";
    return {};
#else
    if (! file.existsAsFile() || file.isSymbolicLink())
        return messages::installerGone;

    // There is no system installer for a plug-in archive here: the user unpacks it from its folder.
    const auto folderNotOpened = [] (const juce::String& error)
    { return "the installer's folder did not open: " + error; };

    // The callback runs after this function has returned, so it holds its own copies of what it
    // needs.
    const auto error = orvane::launcher::run ({ "xdg-open", file.getParentDirectory().getFullPathName() },
        [folderNotOpened, onFailure = std::move (onFailure)] (const juce::String& why)
        {
            if (onFailure != nullptr)
                onFailure (folderNotOpened (why));
        });
    return error.isEmpty() ? juce::String() : folderNotOpened (error);
#endif
}
} // namespace orvane::update
