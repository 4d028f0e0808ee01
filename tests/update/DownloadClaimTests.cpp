// A download that one window still offers is kept from the sweep of another window's download, and
// an installer that has gone anyway is reported as gone.

#include "CheckerFixture.h"
#include "DownloadFolder.h"
#include "UpdateMessages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvane::update;

namespace
{
/** Another process that holds the lock of a download folder until it is let go. */
class OtherProcessHolding
{
public:
    explicit OtherProcessHolding (const juce::File& folder)
    {
        // Everything the child uses is made before the fork: it only opens, locks and waits.
        const auto path = folder.getChildFile (DownloadClaim::lockFileName).getFullPathName().toStdString();
        int toParent[2], toChild[2];

        if (::pipe (toParent) != 0 || ::pipe (toChild) != 0)
            return;

        pid = ::fork();

        if (pid == 0)
        {
            ::close (toParent[0]);
            ::close (toChild[1]);
            const auto fd = ::open (path.c_str(), O_RDWR | O_CREAT, 0600);
            const char held = (fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
            [[maybe_unused]] const auto written = ::write (toParent[1], &held, 1);
            char c;
            [[maybe_unused]] const auto read = ::read (toChild[0], &c, 1);
            ::_exit (0);
        }

        ::close (toParent[1]);
        ::close (toChild[0]);
        fromChild = toParent[0];
        release = toChild[1];

        pollfd p { fromChild, POLLIN, 0 };
        char held = 'n';
        if (::poll (&p, 1, 30000) == 1 && ::read (fromChild, &held, 1) == 1)
            holding = held == 'y';
    }

    ~OtherProcessHolding() { letGo(); }

    void letGo()
    {
        if (pid <= 0)
            return;

        ::close (release);
        ::close (fromChild);
        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = -1;
    }

    bool holding = false;

private:
    pid_t pid = -1;
    int fromChild = -1, release = -1;
};

juce::MemoryBlock installerBytes()
{
    return LoopbackServer::pattern (2 * 65536 + 7);
}
} // namespace

using DownloadClaims = CheckerFixture;

TEST_F (DownloadClaims, RemovalSkipsTheFoldersSomeoneHolds)
{
    struct Case
    {
        const char* name;
        bool kept;
        juce::File folder {};
    };

    std::vector<Case> cases {
        { "held by another window of this host", true },
        { "held by another host", true },
        { "made by this host's download", true },
        { "never held", false },
        { "held once and let go", false },
    };

    juce::String error;
    for (auto& k : cases)
    {
        k.folder = makeDownloadFolder ("Keelmark", error);
        ASSERT_TRUE (k.folder.isDirectory()) << error;
        ASSERT_TRUE (k.folder.getChildFile ("Keelmark-1.1.0-linux-x64.tar.gz").replaceWithText ("x"));
    }

    const auto window = DownloadClaim::on (cases[0].folder);
    ASSERT_NE (window, nullptr);
    OtherProcessHolding otherHost (cases[1].folder);
    ASSERT_TRUE (otherHost.holding);
    auto download = makeClaimedDownloadFolder ("Keelmark", error);
    ASSERT_NE (download, nullptr) << error;
    cases[2].folder = download->getFolder();
    EXPECT_NE (DownloadClaim::on (cases[3].folder), nullptr);

    // Held folders cannot be claimed a second time, by this process either.
    for (const auto& k : cases)
        EXPECT_EQ (DownloadClaim::on (k.folder) == nullptr, k.kept) << k.name;

    removeDownloadFolders ("Keelmark");

    for (const auto& k : cases)
        EXPECT_EQ (k.folder.isDirectory(), k.kept) << k.name;

    // Let go (the other host's process has ended), they go with the next removal; the window's stays.
    otherHost.letGo();
    download.reset();
    removeDownloadFolders ("Keelmark");
    EXPECT_EQ (downloadFolders(), juce::Array<juce::File> { cases[0].folder });
}

TEST_F (DownloadClaims, AnotherWindowsDownloadLeavesTheOfferedInstallerInPlace)
{
    publish ("1.1.0", installerBytes());
    auto& a = makeChecker();
    juce::Component otherHost;
    otherHost.setSize (960, 600);
    auto b = std::make_unique<Checker> ("Keelmark", "1.0.0", otherHost, nullptr, service());

    const auto download = [] (Checker& c)
    {
        c.checkNow();
        EXPECT_TRUE (pumpUntil ([&c]
            { return c.getState() == Checker::updateAvailable; }));
        c.primaryClicked();
        EXPECT_TRUE (pumpUntil ([&c]
            { return c.getState() == Checker::readyToInstall || c.getState() == Checker::problem; }));
        EXPECT_EQ (c.getState(), Checker::readyToInstall) << c.getMessageBody();
        return juce::File (c.getInstallerPath());
    };

    const auto first = download (a);
    const auto second = download (*b);
    EXPECT_NE (first.getParentDirectory(), second.getParentDirectory());
    EXPECT_TRUE (first.existsAsFile());

    a.primaryClicked();
    ASSERT_TRUE (pumpUntil ([&a]
        { return a.getState() != Checker::verifying; }));
    EXPECT_EQ (a.getState(), Checker::installerOpened) << a.getMessageBody();
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_EQ (recordedArguments(), juce::StringArray (first.getParentDirectory().getFullPathName()));

    // Once the other window has closed, its download is nobody's, and the next one sweeps it away.
    b.reset();
    download (a);
    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());
    EXPECT_EQ (downloadFolders().size(), 1);
}

TEST_F (DownloadClaims, AnInstallerThatHasGoneIsReportedAsGone)
{
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> takeAway;
    };

    const std::vector<Case> cases {
        { "the installer deleted", [] (const juce::File& f)
            { f.deleteFile(); } },
        { "its folder deleted", [] (const juce::File& f)
            { f.getParentDirectory().deleteRecursively(); } },
    };

    publish ("1.1.0", installerBytes());
    auto& c = makeChecker();

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        c.checkNow();
        ASSERT_TRUE (reaches (Checker::updateAvailable));
        c.primaryClicked();
        ASSERT_TRUE (reaches (Checker::readyToInstall));
        const auto path = c.getInstallerPath();
        k.takeAway (juce::File (path));

        c.primaryClicked();
        ASSERT_TRUE (reaches (Checker::problem));
        EXPECT_EQ (c.getMessageTitle(), "The installer didn't open");
        EXPECT_EQ (c.getMessageBody(), messages::installerMissing (path));
        EXPECT_EQ (c.getInstallerPath(), juce::String());
        EXPECT_FALSE (juce::File (path).getParentDirectory().exists());
        ASSERT_TRUE (everyProgramEnded());
        EXPECT_FALSE (record().exists()) << "the desktop was asked to open it";
        c.dismiss();
    }
}
