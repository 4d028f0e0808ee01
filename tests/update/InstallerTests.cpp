/*
 * Covers the way from a downloaded installer to its opening: its file name, the check of size and
 * checksum, the reading of the OS version, and the handing of its folder to xdg-open. The launch
 * tests put a fake opener on PATH. launchInstaller returns the text of a failure it sees at once
 * and passes a later one to a callback, so those tests run the message loop until the opener has
 * ended before they read `late`.
 */
#include "FakePath.h"
#include "Installer.h"
#include "OsVersion.h"

#include <memory>

using namespace orvane::update;

namespace
{
TEST (InstallerFileName, NamesTheFileForEachPlatform)
{
    const auto v = *Version::parse ("1.1");
    EXPECT_EQ (installerFileName ("Keelmark", v, "mac-universal"), "Keelmark-1.1.pkg");
    EXPECT_EQ (installerFileName ("Keelmark", v, "win-x64"), "Keelmark-1.1-Setup.exe");
    // The version keeps the parts it was parsed with: 1.1 stays 1.1 and 1.1.0 keeps its zero.
    EXPECT_EQ (installerFileName ("Keelmark", *Version::parse ("1.1.0"), "linux-x64"), "Keelmark-1.1.0-linux-x64.tar.gz");
}

TEST (InstallerMatches, OnlyTheListedSizeAndChecksum)
{
    const auto folder = juce::File::createTempFile ("match");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("k.tar.gz");
    ASSERT_TRUE (file.replaceWithText ("abc"));

    Installer listed;
    listed.size = 3;
    // Digest of the three bytes "abc", which replaceWithText writes without a line end.
    listed.sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

    EXPECT_TRUE (installerMatches (file, listed));
    // A stop request counts as no match, even for the right file.
    EXPECT_FALSE (installerMatches (file, listed, []
        { return true; }));

    auto wrongSize = listed;
    // The checksum is still right, so the size alone has to refuse.
    wrongSize.size = 4;
    EXPECT_FALSE (installerMatches (file, wrongSize));

    // Swapped after the first check: same size, other bytes.
    ASSERT_TRUE (file.replaceWithText ("abd"));
    EXPECT_FALSE (installerMatches (file, listed));

    file.deleteFile();
    EXPECT_FALSE (installerMatches (file, listed));
    folder.deleteRecursively();
}

TEST (ThisOsVersion, ReadsTheLastWordThatStartsWithADigit)
{
    // Null means that no version is expected. "Windows 8.1" gives the whole last word, and
    // "Windows Vista" has no word that starts with a digit.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "Windows 11", "11" },
        { "Windows 8.1", "8.1" },
        { "Mac OSX 14.2.1", "14.2.1" },
        { "Linux", nullptr },
        { "", nullptr },
        { "Windows Vista", nullptr },
        { "Thing 12 2beta", nullptr }, // the last digit-led word decides, even when it does not parse
    };

    for (const auto& [name, expected] : cases)
    {
        SCOPED_TRACE (name);
        const auto v = osVersionFromName (name);
        if (expected == nullptr)
            EXPECT_FALSE (v.has_value());
        else
            EXPECT_EQ (v->toString(), expected);
    }

    // The framework names this system "Linux", which carries no version.
    EXPECT_FALSE (thisOsVersion().has_value());
}

class LaunchInstaller : public FakePath
{
protected:
    void SetUp() override
    {
        FakePath::SetUp();
        downloads = folder.getChildFile ("Keelmark-0123abcd");
        ASSERT_TRUE (downloads.createDirectory());
        archive = downloads.getChildFile ("Keelmark-1.1.0-linux-x64.tar.gz");
        ASSERT_TRUE (archive.replaceWithText ("archive"));
    }

    /** Keeps the text of a failure reported later. */
    orvane::launcher::Failure failure() const
    {
        // The pointer is captured by value, so the text outlives the fixture if a report comes
        // late.
        return [into = late] (const juce::String& why)
        { *into = why; };
    }

    juce::File downloads, archive;
    std::shared_ptr<juce::String> late = std::make_shared<juce::String>();
};

TEST_F (LaunchInstaller, OpensTheArchivesFolderWithOneArgument)
{
    fakeProgram ("xdg-open", 0);
    EXPECT_EQ (launchInstaller (archive, failure()), juce::String());
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_EQ (recordedArguments(), juce::StringArray (downloads.getFullPathName()));
    EXPECT_EQ (*late, juce::String());
}

TEST_F (LaunchInstaller, AFailingOrMissingOpenerIsAnError)
{
    // An opener that fails once started is reported when it ends, in the same words.
    fakeProgram ("xdg-open", 4);
    // Exit code 4 is not known yet when the call returns, so it arrives through the callback once
    // the message loop has run.
    EXPECT_EQ (launchInstaller (archive, failure()), juce::String());
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_EQ (*late, "the installer's folder did not open: xdg-open could not open it (it ended with exit code 4)");

    // Cleared so that the last check can show that a failure to start is returned and not reported
    // a second time.
    late->clear();
    removeFromPath ("xdg-open");
    const auto missing = launchInstaller (archive, failure());
    EXPECT_EQ (missing, "the installer's folder did not open: xdg-open was not found, so nothing could be opened");
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_EQ (*late, juce::String());
}

TEST_F (LaunchInstaller, AnArchiveThatIsGoneOpensNothing)
{
    // A working opener is on PATH, so a missing record shows that it was not started.
    fakeProgram ("xdg-open", 0);
    archive.deleteFile();
    EXPECT_EQ (launchInstaller (archive), "the installer is no longer where it was saved");
    EXPECT_FALSE (record().exists());
}
} // namespace
