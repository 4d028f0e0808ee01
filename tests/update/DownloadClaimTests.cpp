// A download that one window still offers is kept from the sweep of another window's download, and
// an installer that has gone anyway is reported as gone. Where folders cannot be locked, downloads
// go on without a hold; where a folder cannot be marked at all, the download says why.

#include "CheckerFixture.h"
#include "DownloadFolder.h"
#include "UpdateMessages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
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

/** Claims of this process's own, each on its own open file as another window's would be, taken on
    whichever thread asks; they hold until this goes. */
class OtherClaims
{
public:
    ~OtherClaims()
    {
        for (auto fd : fds)
            ::close (fd);
    }

    /** Holds `folder`; false when that did not work. */
    bool hold (const juce::File& folder)
    {
        const auto path = folder.getChildFile (DownloadClaim::lockFileName).getFullPathName();
        const auto fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        const std::lock_guard<std::mutex> l (mutex);
        fds.push_back (fd);
        return ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    }

private:
    std::mutex mutex;
    std::vector<int> fds;
};

/** One way a claim cannot be had: held by another claim (`code` 0), or `step` failing with `code`. */
struct ClaimTrouble
{
    const char* name;
    DownloadClaim::Step step;
    int code;
};

const std::vector<ClaimTrouble> troubles {
    { "held by another claim", DownloadClaim::Step::lock, 0 },
    { "locks not supported (ENOLCK)", DownloadClaim::Step::lock, ENOLCK },
    { "lock file cannot be opened (EACCES)", DownloadClaim::Step::open, EACCES },
};

/** Puts `trouble` on every claim asked for a folder that `applies` accepts, and notes those folders
    (in the order asked, once each). */
class ClaimsInTrouble
{
public:
    explicit ClaimsInTrouble (const ClaimTrouble& trouble, std::function<bool (const juce::File&)> applies = {})
        : fault ([this, trouble, applies = std::move (applies)] (DownloadClaim::Step step, const juce::File& folder)
            {
                if (applies != nullptr && ! applies (folder))
                    return 0;

                note (folder);

                if (trouble.code == 0)
                {
                    if (step == DownloadClaim::Step::open)
                    {
                        EXPECT_TRUE (others.hold (folder)) << folder.getFullPathName();
                    }
                    return 0;
                }

                return step == trouble.step ? trouble.code : 0; })
    {
    }

    juce::Array<juce::File> asked()
    {
        const std::lock_guard<std::mutex> l (mutex);
        return folders;
    }

private:
    void note (const juce::File& folder)
    {
        const std::lock_guard<std::mutex> l (mutex);
        folders.addIfNotAlreadyThere (folder);
    }

    OtherClaims others;
    std::mutex mutex;
    juce::Array<juce::File> folders;
    DownloadClaim::ScopedFault fault;
};

juce::String markError (const juce::File& folder, const juce::String& reason)
{
    return "could not mark the download folder " + folder.getFullPathName() + " as in use: " + reason;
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

    const auto window = DownloadClaim::on (cases[0].folder).claim;
    ASSERT_NE (window, nullptr);
    OtherProcessHolding otherHost (cases[1].folder);
    ASSERT_TRUE (otherHost.holding);
    auto download = makeClaimedDownloadFolder ("Keelmark", error);
    ASSERT_NE (download, nullptr) << error;
    cases[2].folder = download->getFolder();
    EXPECT_NE (DownloadClaim::on (cases[3].folder).claim, nullptr);

    // Held folders cannot be claimed a second time, by this process either.
    for (const auto& k : cases)
        EXPECT_EQ (DownloadClaim::on (k.folder).outcome == DownloadClaim::Outcome::held, k.kept) << k.name;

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

TEST_F (DownloadClaims, OnlyAFolderHeldByAnotherIsHeld)
{
    struct Case
    {
        ClaimTrouble trouble;
        DownloadClaim::Outcome outcome;
        juce::String reason {};
    };

    const std::vector<Case> cases {
        { troubles[0], DownloadClaim::Outcome::held },
        { troubles[1], DownloadClaim::Outcome::unlockable },
        { { "locks not supported (EOPNOTSUPP)", DownloadClaim::Step::lock, EOPNOTSUPP }, DownloadClaim::Outcome::unlockable },
        { { "locks not supported (EINVAL)", DownloadClaim::Step::lock, EINVAL }, DownloadClaim::Outcome::unlockable },
        { troubles[2], DownloadClaim::Outcome::failed, "permission denied" },
        { { "read-only (EROFS)", DownloadClaim::Step::open, EROFS }, DownloadClaim::Outcome::failed, "read-only file system" },
        { { "disk full (ENOSPC)", DownloadClaim::Step::open, ENOSPC }, DownloadClaim::Outcome::failed, "no space left on device" },
        { { "lock failed (EIO)", DownloadClaim::Step::lock, EIO }, DownloadClaim::Outcome::failed, "input/output error" },
        { { "removed meanwhile (ENOENT)", DownloadClaim::Step::open, ENOENT }, DownloadClaim::Outcome::gone },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.trouble.name);
        juce::String error;
        const auto made = makeDownloadFolder ("Keelmark", error);
        ASSERT_TRUE (made.isDirectory()) << error;

        ClaimsInTrouble trouble (k.trouble);
        const auto attempt = DownloadClaim::on (made);

        EXPECT_EQ (attempt.outcome, k.outcome);
        EXPECT_EQ (attempt.error, k.reason.isEmpty() ? juce::String() : markError (made, k.reason));
        // A file system that cannot lock still lets the download keep its folder, holding nothing.
        ASSERT_EQ (attempt.claim != nullptr, k.outcome == DownloadClaim::Outcome::unlockable);
        if (attempt.claim != nullptr)
        {
            EXPECT_FALSE (attempt.claim->isLocked());
        }
    }

    juce::String error;
    const auto untroubled = DownloadClaim::on (makeDownloadFolder ("Keelmark", error));
    EXPECT_EQ (untroubled.outcome, DownloadClaim::Outcome::claimed) << untroubled.error;
    ASSERT_NE (untroubled.claim, nullptr);
    EXPECT_TRUE (untroubled.claim->isLocked());
}

TEST_F (DownloadClaims, RemovalTakesFoldersThatCannotBeLockedAndKeepsThoseItCannotCheck)
{
    struct Case
    {
        ClaimTrouble trouble;
        bool kept;
    };

    // Where nothing can lock, a folder is nobody's, as before there were claims; one whose lock file
    // cannot be opened may be another window's offered download.
    const std::vector<Case> cases {
        { troubles[0], true },
        { troubles[1], false },
        { troubles[2], true },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.trouble.name);
        juce::String error;
        const auto old = makeDownloadFolder ("Keelmark", error);
        ASSERT_TRUE (old.getChildFile ("Keelmark-1.1.0-linux-x64.tar.gz").replaceWithText ("x")) << error;
        const auto untroubled = makeDownloadFolder ("Keelmark", error);
        ASSERT_TRUE (untroubled.isDirectory()) << error;

        {
            ClaimsInTrouble trouble (k.trouble, [old] (const juce::File& f)
                { return f == old; });
            removeDownloadFolders ("Keelmark");
            EXPECT_EQ (trouble.asked(), juce::Array<juce::File> { old });
        }

        EXPECT_FALSE (untroubled.exists());
        EXPECT_EQ (old.isDirectory(), k.kept);
        old.deleteRecursively();
    }
}

TEST_F (DownloadClaims, ADownloadWhereFoldersCannotBeClaimedWorksWithoutOrSaysWhy)
{
    struct Case
    {
        ClaimTrouble trouble;
        int foldersTried;
        bool downloaded;
        bool oldKept;
    };

    const std::vector<Case> cases {
        // Every new folder is taken at once by someone else: a handful is tried, none is left.
        { troubles[0], 8, false, true },
        // The download goes ahead unheld; the earlier folder, nobody's, is swept away.
        { troubles[1], 1, true, false },
        // The reason is the card's, at the first folder, which goes again.
        { troubles[2], 1, false, true },
    };

    const auto bytes = installerBytes();
    publish ("1.1.0", bytes);
    auto& c = makeChecker();

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.trouble.name);
        for (const auto& f : downloadFolders())
            ASSERT_TRUE (f.deleteRecursively());

        juce::String error;
        const auto old = makeDownloadFolder ("Keelmark", error);
        ASSERT_TRUE (old.getChildFile ("Keelmark-1.1.0-linux-x64.tar.gz").replaceWithText ("x")) << error;

        ClaimsInTrouble trouble (k.trouble);
        c.checkNow();
        ASSERT_TRUE (reaches (Checker::updateAvailable));
        c.primaryClicked();
        ASSERT_TRUE (pumpUntil ([&c]
            { return c.getState() == Checker::readyToInstall || c.getState() == Checker::problem; }));

        auto tried = trouble.asked();
        ASSERT_EQ (tried.removeAllInstancesOf (old), 1);
        EXPECT_EQ (tried.size(), k.foldersTried);

        if (k.downloaded)
        {
            ASSERT_EQ (c.getState(), Checker::readyToInstall) << c.getMessageBody();
            const juce::File installer (c.getInstallerPath());
            juce::MemoryBlock onDisk;
            ASSERT_TRUE (installer.loadFileAsData (onDisk));
            EXPECT_EQ (onDisk, bytes);
            EXPECT_EQ (downloadFolders(), juce::Array<juce::File> { installer.getParentDirectory() });
        }
        else
        {
            ASSERT_EQ (c.getState(), Checker::problem);
            EXPECT_EQ (c.getMessageTitle(), "The download didn't finish");
            const auto reason = k.trouble.code == 0 ? juce::String ("could not keep a folder for the download")
                                                    : markError (tried.getFirst(), "permission denied");
            EXPECT_EQ (c.getMessageBody(), messages::downloadFailed (reason));
            EXPECT_EQ (downloadFolders(), juce::Array<juce::File> { old });
        }

        EXPECT_EQ (old.isDirectory(), k.oldKept);
        c.dismiss();
    }
}
