/*
 * Follows the checker through whole updates against a local server and opener programs under the
 * tests' control. Typically a test publishes a signed list and an installer, starts a check and
 * pumps the message loop until the expected state; then it compares the card's texts, the requests
 * the server counted, the download folders and what the opener recorded. Job results arrive as
 * posted messages, so a state read straight after a call is the one that call set itself. To show
 * that nothing was opened, a test first waits until the started programs have ended. The checks of
 * open files and threads read Linux's /proc.
 */
#include "CheckerFixture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

using namespace orvane::update;

namespace
{
const juce::String couldNotCheck ("Couldn't check for updates");
const juce::String notVerified ("The download could not be verified");

// 196731 bytes by default: three blocks of 64 KiB and 123 bytes over, so the size is no whole
// number of blocks.
juce::MemoryBlock installerBytes (size_t size = 3 * 65536 + 123)
{
    return LoopbackServer::pattern (size);
}

/** True while this process holds `file` open, as the hash of an installer check does. */
bool isOpenHere (const juce::File& file)
{
    char resolved[PATH_MAX];
    // The links in /proc/self/fd name resolved paths, so a path through a symbolic link would not
    // match without this. A file that does not exist gives false.
    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return false;

    auto* fds = ::opendir ("/proc/self/fd");
    if (fds == nullptr)
        return false;

    auto found = false;
    while (auto* entry = ::readdir (fds))
    {
        char target[PATH_MAX];
        const auto link = std::string ("/proc/self/fd/") + entry->d_name;
        // readlink does not end the text with a zero, so the string is built from the length it
        // returns. For entries that are no links, such as "." and "..", it gives -1 and they are
        // passed over.
        const auto n = ::readlink (link.c_str(), target, sizeof (target) - 1);
        found = found || (n > 0 && std::string (target, (size_t) n) == resolved);
    }

    ::closedir (fds);
    return found;
}

/** Threads of this process that carry the name of the checker's worker. */
int updaterThreads()
{
    auto count = 0;

    // Linux gives each thread a folder here, with its name and a line end in comm. It cuts names
    // to 15 characters, and this one has 14. A thread that ends during the scan leaves an empty
    // text and is not counted.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        count += task.getChildFile ("comm").loadFileAsString().trim() == "Orvane updater" ? 1 : 0;

    return count;
}
} // namespace

using UpdateCheckerFlow = CheckerFixture;

TEST_F (UpdateCheckerFlow, AListedVersionNotNewerIsUpToDate)
{
    // 1.0 against the 1.0.0 in use: a part that is not written must not make a version count as
    // newer.
    publish ("1.0", installerBytes());
    auto& c = makeChecker();

    c.checkNow();
    EXPECT_EQ (c.getState(), Checker::checking);
    ASSERT_TRUE (reaches (Checker::noUpdate));
    EXPECT_EQ (card().title.getText(), "You're up to date (1.0.0)");
    EXPECT_EQ (card().body.getText(), "There is no newer version of Tavrin Keelmark.");
    EXPECT_EQ (card().primaryButton.getButtonText(), "OK");
    EXPECT_FALSE (card().secondaryButton.isVisible());
}

TEST_F (UpdateCheckerFlow, ANewerVersionIsDownloadedVerifiedAndOpened)
{
    const auto bytes = installerBytes();
    publish ("1.1.0", bytes);
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    EXPECT_EQ (card().title.getText(), "Version 1.1.0 is available");
    EXPECT_EQ (card().notesView.getText(), "Faster meters.");

    // Progress results arrive while the download runs; the last one always comes.
    juce::int64 seenBytes = 0;
    c.primaryClicked();
    EXPECT_EQ (c.getState(), Checker::downloading);
    // The listed 196731 bytes are 0.197 MB and round to 0.2; the size is known before any byte has
    // come.
    EXPECT_EQ (card().progressText.getText(), "0.0 of 0.2 MB");

    // A problem ends the wait as well, so a failed download is reported with its message at once
    // and not as a timeout.
    ASSERT_TRUE (pumpUntil ([&]
        {
            seenBytes = juce::jmax (seenBytes, c.getBytesDone());
            return c.getState() == Checker::readyToInstall || c.getState() == Checker::problem; }));
    ASSERT_EQ (c.getState(), Checker::readyToInstall) << c.getMessageBody();
    EXPECT_EQ (c.getBytesDone(), (juce::int64) bytes.getSize());
    EXPECT_DOUBLE_EQ (c.getProgress(), 1.0);
    EXPECT_GT (seenBytes, 0);

    // The installer lies in its own folder in the user's private cache, exactly as listed.
    const juce::File installer (c.getInstallerPath());
    EXPECT_EQ (installer.getFileName(), "Keelmark-1.1.0-linux-x64.tar.gz");
    EXPECT_EQ (installer.getParentDirectory().getParentDirectory(), cache.getChildFile ("Orvane/Updates"));
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (installer.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, bytes);

    c.primaryClicked();
    EXPECT_EQ (c.getState(), Checker::verifying);
    ASSERT_TRUE (pumpUntil ([&]
        { return c.getState() != Checker::verifying; }));
    EXPECT_EQ (c.getState(), Checker::installerOpened) << c.getMessageBody();
    // An opener that fails is reported only when it ends, so the state is looked at again after
    // that.
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_EQ (c.getState(), Checker::installerOpened) << c.getMessageBody();
    EXPECT_EQ (recordedArguments(), juce::StringArray { installer.getParentDirectory().getFullPathName() });

    // A started installer stays; the next download of the product clears it away.
    EXPECT_TRUE (installer.existsAsFile());
    c.dismiss();
    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::readyToInstall));
    // The same version was downloaded again, yet the old path is gone: the new download has a
    // folder of its own, and the one folder counted below is that one.
    EXPECT_FALSE (installer.exists());
    EXPECT_EQ (downloadFolders().size(), 1);
}

TEST_F (UpdateCheckerFlow, AnInstallerTheDesktopWouldNotOpenStaysWhereItIs)
{
    // This opener waits for release() and then ends with exit code 4.
    heldProgram ("xdg-open", 4);
    publish ("1.1.0", installerBytes());
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::readyToInstall));
    const auto path = c.getInstallerPath();

    // The card does not wait for the opener; its failing end is reported when it comes.
    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::installerOpened));
    release();
    ASSERT_TRUE (reaches (Checker::problem));
    EXPECT_EQ (c.getMessageTitle(), "The installer didn't open");
    EXPECT_EQ (c.getMessageBody(),
        "The installer's folder did not open: xdg-open could not open it (it ended with exit code 4). It is "
        "saved at "
            + path + " -- you can open it from there, or get it from the download page.");
    // The message sends the user to this file, so unlike after a failed check it must still be
    // there.
    EXPECT_TRUE (juce::File (path).existsAsFile());
}

TEST_F (UpdateCheckerFlow, AnInstallerThatDoesNotMatchTheListIsDeleted)
{
    const auto listed = installerBytes();
    auto served = listed;
    // One bit differs and the size does not, so the checksum alone can tell the two apart. publish
    // serves the changed bytes while the list describes the right ones.
    static_cast<char*> (served.getData())[1000] ^= 1;
    publish ("1.1.0", served, signer::testKeys(), &listed);
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::problem));
    EXPECT_EQ (c.getMessageTitle(), notVerified);
    EXPECT_EQ (c.getInstallerPath(), juce::String());
    EXPECT_TRUE (downloadFolders().isEmpty());
}

TEST_F (UpdateCheckerFlow, AnInstallerChangedAfterItsCheckIsNotOpened)
{
    const auto bytes = installerBytes();
    publish ("1.1.0", bytes);
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::readyToInstall));

    // Swapped for something of the same size while the card waits for the user.
    auto swapped = bytes;
    static_cast<char*> (swapped.getData())[7] ^= 0x40;
    const juce::File installer (c.getInstallerPath());
    ASSERT_TRUE (installer.replaceWithData (swapped.getData(), swapped.getSize()));

    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::problem));
    EXPECT_EQ (c.getMessageTitle(), notVerified);
    EXPECT_EQ (c.getInstallerPath(), juce::String());
    EXPECT_FALSE (installer.getParentDirectory().exists());
    // Waited for first: a program that was started late could otherwise write its record after the
    // look below.
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_FALSE (record().exists()) << "the desktop was asked to open it";
}

TEST_F (UpdateCheckerFlow, ListsAndServersThatFailEndWithTheirSentence)
{
    struct Case
    {
        const char* name;
        // Run just before its own case and not when the table is built, since each one changes
        // what the shared server does.
        std::function<void()> arrange;
        juce::String body;
    };

    const std::vector<Case> cases {
        { "signed with another key",
            [this]
            { publish ("1.1.0", installerBytes(), signer::otherKeys()); },
            "The update information could not be verified (the update list's signature does not verify), so nothing "
            "was downloaded. Please get the latest version from the download page." },
        { "no list there",
            [this]
            { site.setList ({}); },
            "The update information could not be verified (not a Orvane update manifest), so nothing was downloaded. "
            "Please get the latest version from the download page." },
        { "no server answering",
            [this]
            { server.reset(); },
            "No answer from the update server (are you online?). Check your internet connection and try again, or get "
            "the latest version from the download page." },
    };

    // The last case takes the server away, so the service is made once while it is there.
    const auto s = service();

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        k.arrange();
        checker = std::make_unique<Checker> ("Keelmark", "1.0.0", host, nullptr, s);

        checker->checkNow();
        ASSERT_TRUE (reaches (Checker::problem));
        EXPECT_EQ (checker->getMessageTitle(), couldNotCheck);
        EXPECT_EQ (checker->getMessageBody(), k.body);
        EXPECT_EQ (card().primaryButton.getButtonText(), "Open download page");
        EXPECT_EQ (card().secondaryButton.getButtonText(), "Close");
    }
}

TEST_F (UpdateCheckerFlow, AListAddressThatIsNotHttpsIsNeverAsked)
{
    publish ("1.1.0", installerBytes());
    auto s = service();
    // The test server's address is not https and is accepted only with allowLocal. Without it the
    // check must end before a connection is made, hence no requests below.
    s.allowLocal = false;
    checker = std::make_unique<Checker> ("Keelmark", "1.0.0", host, nullptr, s);

    checker->checkNow();
    ASSERT_TRUE (reaches (Checker::problem));
    EXPECT_EQ (checker->getMessageBody(),
        "No answer from the update server (the update address is not https). Check your internet connection and try "
        "again, or get the latest version from the download page.");
    EXPECT_EQ (server->requests(), 0);
}

TEST_F (UpdateCheckerFlow, AVersionTextOfLettersNeedsNoNetwork)
{
    publish ("1.1.0", installerBytes());
    auto& c = makeChecker ("beta");

    c.checkNow();
    // Read without pumping: the refusal comes from checkNow itself and no job is started.
    EXPECT_EQ (c.getState(), Checker::problem);
    EXPECT_EQ (c.getMessageTitle(), couldNotCheck);
    EXPECT_EQ (c.getMessageBody(), "This build's version (beta) is not a version number.");
    EXPECT_FALSE (c.hasJob());
    runPostedMessages();
    EXPECT_EQ (server->requests(), 0);
}

TEST_F (UpdateCheckerFlow, CheckingAgainDuringAJobOnlyBringsTheCardBack)
{
    publish ("1.1.0", installerBytes());
    // The server holds back the list, so the check stays under way for as long as the test needs.
    site.stallList (true);
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (server->waitForRequests (1));
    card().setVisible (false);
    // The generation changes when a job starts or stops, so an equal number afterwards shows that
    // the running job was left alone, which the unchanged state could not show by itself.
    const auto checking = Access::generation (c);
    c.checkNow();
    EXPECT_EQ (c.getState(), Checker::checking);
    EXPECT_TRUE (card().isVisible());
    EXPECT_EQ (Access::generation (c), checking) << "a job was started or stopped";
    EXPECT_EQ (server->requests(), 1);

    // The same during a download that has stalled part way.
    c.dismiss();
    site.stallList (false);
    const auto bytes = installerBytes();
    site.setInstaller (bytes, 200, -1, false);
    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    auto half = bytes;
    half.setSize (bytes.getSize() / 2);
    // Half the bytes under the full length: the client has to wait for the rest, and the download
    // stays part way.
    site.setInstaller (half, 200, (juce::int64) bytes.getSize(), true);
    c.primaryClicked();
    ASSERT_TRUE (pumpUntil ([&]
        { return c.getBytesDone() > 0; }));
    // The server counts a request once its reply is sent, which may be after the first bytes got here.
    ASSERT_TRUE (server->waitForRequests (3));
    const auto downloading = Access::generation (c);
    c.checkNow();
    EXPECT_EQ (c.getState(), Checker::downloading);
    EXPECT_EQ (Access::generation (c), downloading) << "a job was started or stopped";
    // One for the list that stalled, one for the list of the second check and one for the
    // installer.
    EXPECT_EQ (server->requests(), 3);
}

TEST_F (UpdateCheckerFlow, CancellingACheckStopsItAndALateReplyChangesNothing)
{
    publish ("1.1.0", installerBytes());
    site.stallList (true);
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (server->waitForRequests (1));
    card().secondaryButton.triggerClick(); // delivered as a message
    ASSERT_TRUE (pumpUntil ([&]
        { return c.getState() == Checker::hidden; }));
    EXPECT_FALSE (c.hasJob());
    EXPECT_FALSE (card().isVisible());
    EXPECT_TRUE (server->waitForHangUps (1)) << "the request was left to run";

    // With the server gone, anything the request could still report comes now, and it must not
    // bring the card back.
    server.reset();
    runPostedMessages();
    EXPECT_EQ (c.getState(), Checker::hidden);
}

TEST_F (UpdateCheckerFlow, CancellingAStalledDownloadDeletesItsFolder)
{
    const auto bytes = installerBytes();
    publish ("1.1.0", bytes);
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    auto half = bytes;
    half.setSize (bytes.getSize() / 2);
    site.setInstaller (half, 200, (juce::int64) bytes.getSize(), true);
    c.primaryClicked();
    ASSERT_TRUE (pumpUntil ([&]
        { return c.getBytesDone() > 0; }));
    // The folder is there while the download runs, so its absence below is the work of the cancel.
    EXPECT_EQ (downloadFolders().size(), 1);

    EXPECT_TRUE (card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (c.getState(), Checker::hidden);
    // Checked before any message is pumped: when the key press returns, the job has stopped and
    // its folder is gone.
    EXPECT_FALSE (c.hasJob());
    EXPECT_TRUE (downloadFolders().isEmpty());
    runPostedMessages();
    EXPECT_EQ (c.getState(), Checker::hidden);

    // A later check starts from fresh.
    site.setInstaller (bytes);
    c.checkNow();
    EXPECT_EQ (c.getState(), Checker::checking);
    EXPECT_EQ (c.getRelease().name, juce::String());
    ASSERT_TRUE (reaches (Checker::updateAvailable));
}

TEST_F (UpdateCheckerFlow, ClosingTheWindowMidDownloadStopsTheJobAndDropsItsResults)
{
    const auto bytes = installerBytes();
    publish ("1.1.0", bytes);
    makeChecker();

    checker->checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    site.stallInstallerHalfWay (bytes);
    checker->primaryClicked();
    ASSERT_TRUE (server->waitForRequests (2));

    // Results the job posted before it stopped are still queued; they must find no checker.
    checker.reset();
    EXPECT_EQ (host.getNumChildComponents(), 0);
    EXPECT_TRUE (downloadFolders().isEmpty());
    EXPECT_TRUE (server->waitForHangUps (1)) << "the download was left to run out, not stopped";
    // There is no state left to compare. A result that still used the checker would touch freed
    // memory here, which a crash or a sanitizer shows.
    runPostedMessages();
}

TEST_F (UpdateCheckerFlow, FailedDownloadsAndUntrustedAddressesEndOnTheCard)
{
    publish ("1.1.0", installerBytes());
    site.setInstaller ({}, 404);
    auto& c = makeChecker();

    c.checkNow();
    ASSERT_TRUE (reaches (Checker::updateAvailable));
    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::problem));
    EXPECT_EQ (c.getMessageTitle(), "The download didn't finish");
    EXPECT_EQ (c.getMessageBody(),
        "The update could not be downloaded (the update server answered 404). Nothing was installed. Try again, or "
        "get the installer from the download page.");
    EXPECT_TRUE (downloadFolders().isEmpty());

    // A verdict whose installer is on a host the last list did not name is refused before any request.
    Verdict v;
    v.kind = Verdict::Kind::installable;
    v.release.name = "Tavrin Keelmark";
    v.release.version = *Version::parse ("1.2");
    v.installer = { "https://elsewhere.example.com/Keelmark.tar.gz", 10, juce::String::repeatedString ("ab", 32), {} };
    // checked takes the outcome of a check, so calling it directly gives the card an address that
    // the server's own list does not contain.
    c.checked (v, "linux-x64", {});
    ASSERT_EQ (c.getState(), Checker::updateAvailable);
    // Earlier steps made requests of their own, so the count is compared with this one and not
    // with 0.
    const auto requests = server->requests();
    c.primaryClicked();
    ASSERT_TRUE (reaches (Checker::problem));
    EXPECT_EQ (c.getMessageTitle(), "Download refused");
    EXPECT_EQ (c.getMessageBody(), "The installer's address is not one we trust.");
    EXPECT_EQ (server->requests(), requests);
}

TEST_F (UpdateCheckerFlow, VerdictsBecomeTheirStatesAndMessages)
{
    auto& c = makeChecker();

    struct Case
    {
        Verdict::Kind kind;
        // The platform passed in decides the system's name in the messages, not the machine the
        // test runs on.
        const char* platform;
        // Empty when the system's version is unknown; the message then leaves out what this
        // computer has.
        std::optional<Version> os;
        int state;
        juce::String title, body;
    };

    const juce::String upToDate ("You're up to date (1.0.0)"), nothingNewer ("There is no newer version of this plug-in.");

    const std::vector<Case> cases {
        { Verdict::Kind::upToDate, "linux-x64", {}, Checker::noUpdate, upToDate, nothingNewer },
        { Verdict::Kind::notListed, "linux-x64", {}, Checker::noUpdate, upToDate, nothingNewer },
        { Verdict::Kind::installable, "linux-x64", {}, Checker::updateAvailable, "Version 1.2 is available", "You have 1.0.0. What's new:" },
        { Verdict::Kind::noInstaller,
            "mac-universal",
            {},
            Checker::problem,
            "Version 1.2 is available",
            "There is no installer for macOS in this update yet. Please get it from the download page." },
        { Verdict::Kind::noInstaller,
            "linux-x64",
            {},
            Checker::problem,
            "Version 1.2 is available",
            "There is no installer for Linux in this update yet. Please get it from the download page." },
        { Verdict::Kind::osTooOld,
            "win-x64",
            Version::parse ("8.1"),
            Checker::problem,
            "Version 1.2 needs a newer Windows",
            "It needs Windows 10.0 or later, and this computer has 8.1. The version you have keeps working." },
        { Verdict::Kind::osTooOld,
            "mac-universal",
            {},
            Checker::problem,
            "Version 1.2 needs a newer macOS",
            "It needs macOS 10.0 or later. The version you have keeps working." },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE ((int) k.kind);
        Verdict v;
        v.kind = k.kind;
        // The release has no name, so the texts say "this plug-in"; the least system version below
        // matters in the osTooOld cases alone.
        v.release.version = *Version::parse ("1.2");
        v.installer.minOs = "10.0";
        c.checked (v, k.platform, k.os);
        EXPECT_EQ (c.getState(), k.state);

        // What the card shows; in the problem state that is the message.
        EXPECT_EQ (card().title.getText(), k.title);
        EXPECT_EQ (card().body.getText(), k.body);
    }
}

TEST_F (UpdateCheckerFlow, TheDownloadPageOpensOnlyAsAPlainHttpsAddress)
{
    auto& c = makeChecker();

    struct Case
    {
        juce::String page, opened;
    };

    // Only the first address is opened as it is. The others have no text, plain http, a user name,
    // a space, a control character or a port, and the fixture's website is opened in their place.
    for (const auto& k : std::vector<Case> { { "https://www.example.com/keelmark", "https://www.example.com/keelmark" },
             { {}, website },
             { "http://www.example.com/keelmark", website },
             { "https://user@www.example.com/", website },
             { "https://www.example.com/a b", website },
             { "https://www.example.com/\x01", website },
             { "https://www.example.com:8443/", website } })
    {
        SCOPED_TRACE (k.page);
        // The record of the round before would otherwise pass for this one's if nothing was
        // opened.
        record().deleteFile();
        Verdict v;
        v.kind = Verdict::Kind::noInstaller;
        v.release.page = k.page;
        v.release.version = *Version::parse ("1.2");
        c.checked (v, "linux-x64", {});
        ASSERT_EQ (c.getState(), Checker::problem);

        card().primaryButton.triggerClick();
        ASSERT_TRUE (reaches (Checker::hidden));
        // The card hides at the click while the opener runs on its own, so its record is complete
        // only when it has ended.
        ASSERT_TRUE (everyProgramEnded());
        EXPECT_EQ (recordedArguments(), juce::StringArray { k.opened });
        EXPECT_EQ (c.getState(), Checker::hidden);
        EXPECT_FALSE (card().isVisible());
    }
}

/** A checker in "Open the installer" whose click has started the check before the start, on an
    installer so large (a sparse file of 4 GiB) that the check is still hashing when the test acts. */
class InterruptedInstallerCheck : public CheckerFixture
{
protected:
    static constexpr juce::int64 largest = 4294967296;

    void SetUp() override
    {
        CheckerFixture::SetUp();
        ASSERT_TRUE (installer.create());
        // Grows the empty file to 4 GiB as one hole, which reads as zeros and takes almost no disk
        // space.
        ASSERT_EQ (::truncate (installer.getFullPathName().toRawUTF8(), largest), 0);

        auto& c = makeChecker();
        Access::release (c).version = *Version::parse ("1.1.0");
        // The listed size is the file's, so the check cannot end early on the size. The checksum
        // is made up, so a check that ran to its end would fail and delete the installer, which
        // the tests below would notice.
        Access::installer (c) = { "https://downloads.example.com/Keelmark.tar.gz", largest, juce::String::repeatedString ("ab", 32), {} };
        Access::installerPath (c) = installer.getFullPathName();
        Access::show (c, Checker::readyToInstall);
        ASSERT_EQ (card().primaryButton.getButtonText(), "Open the installer");

        card().primaryButton.triggerClick();
        // The open file is the sign that the worker has begun to hash; acting on the state alone
        // could stop the job before it had read anything.
        ASSERT_TRUE (pumpUntil ([this]
            { return isOpenHere (installer); }))
            << "the check never read the installer";
        ASSERT_EQ (c.getState(), Checker::verifying);
        // Later the tests demand that no such thread is left. A wrong name would give 0 too, so
        // the count is first shown to find the worker.
        ASSERT_GE (updaterThreads(), 1) << "the worker is not found by its name";
    }

    /** Nothing of the stopped check remains or arrives later, and the installer was left alone. */
    void expectTheCheckGoneWithoutATrace()
    {
        EXPECT_TRUE (pumpUntil ([]
            { return updaterThreads() == 0; }))
            << "the worker still runs";
        EXPECT_FALSE (isOpenHere (installer));

        runPostedMessages();
        EXPECT_TRUE (installer.existsAsFile()) << "a stopped check was taken for a failed one";
        EXPECT_TRUE (everyProgramEnded());
        EXPECT_FALSE (record().exists()) << "the desktop was asked to open it";
    }

    // Uses the fixture's cache, which exists by then because a base class is built first. The file
    // lies in a folder of its own under Orvane/Updates, as a real download does.
    const juce::File installer = cache.getChildFile ("Orvane/Updates/Keelmark-5e1f/Keelmark-1.1.0-linux-x64.tar.gz");
};

TEST_F (InterruptedInstallerCheck, DismissingTheCardStopsTheCheckAndNothingReachesTheCard)
{
    // The card gives the user no way out of this state; Escape leaves the check running.
    EXPECT_TRUE (card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (checker->getState(), Checker::verifying);
    EXPECT_TRUE (checker->hasJob());

    checker->dismiss();
    EXPECT_EQ (checker->getState(), Checker::hidden);
    EXPECT_FALSE (checker->hasJob());
    expectTheCheckGoneWithoutATrace();

    // Looked at again now that the posted messages have run; a late result would have changed the
    // state or set a title.
    EXPECT_EQ (checker->getState(), Checker::hidden);
    EXPECT_FALSE (card().isVisible());
    EXPECT_EQ (checker->getMessageTitle(), juce::String());
    // A stopped check keeps the path, while a failed one clears it.
    EXPECT_EQ (checker->getInstallerPath(), installer.getFullPathName());
}

TEST_F (InterruptedInstallerCheck, ClosingTheWindowStopsTheCheckAndNothingReachesTheClosedChecker)
{
    checker.reset();
    EXPECT_EQ (host.getNumChildComponents(), 0);
    expectTheCheckGoneWithoutATrace();
}

namespace
{
/** Puts the checker on a problem card whose download page is a plain https address. */
void showProblem (UpdateChecker& c)
{
    Verdict v;
    // Without an installer for the platform the card can offer just the page, which the primary
    // button opens.
    v.kind = Verdict::Kind::noInstaller;
    v.release.page = "https://www.example.com/keelmark";
    v.release.version = *Version::parse ("1.2");
    c.checked (v, "linux-x64", {});
    // In a helper this assertion ends only the helper, not the test that called it.
    ASSERT_EQ (c.getState(), UpdateChecker::problem);
}
} // namespace

TEST_F (UpdateCheckerFlow, ADownloadPageThatDoesNotOpenSaysSoOnTheCard)
{
    auto& c = makeChecker();

    // The click puts the card away at once, while the opener still runs; its failing end brings the
    // card back.
    heldProgram ("xdg-open", 4);
    showProblem (c);
    c.primaryClicked();
    EXPECT_EQ (c.getState(), Checker::hidden);
    EXPECT_FALSE (card().isVisible());
    release();
    ASSERT_TRUE (reaches (Checker::problem));
    EXPECT_TRUE (card().isVisible());
    EXPECT_EQ (c.getMessageTitle(), "The download page didn't open");
    EXPECT_EQ (c.getMessageBody(),
        "xdg-open could not open it (it ended with exit code 4). The page is at https://www.example.com/keelmark.");
    EXPECT_EQ (card().primaryButton.getButtonText(), "Open download page");

    // With no opener at all it is said at once.
    removeFromPath ("xdg-open");
    c.primaryClicked();
    EXPECT_EQ (c.getState(), Checker::problem);
    EXPECT_TRUE (card().isVisible());
    EXPECT_EQ (c.getMessageBody(), "xdg-open was not found, so nothing could be opened. The page is at https://www.example.com/keelmark.");
}

TEST_F (UpdateCheckerFlow, ALateOpenerFailureReachesNeitherAClosedCheckerNorALaterCheck)
{
    // Not newer than the version in use, so the later check ends in noUpdate, which a late opener
    // failure could not be mistaken for.
    publish ("1.0", installerBytes());

    // The window closes while the opener runs.
    heldProgram ("xdg-open", 4);
    showProblem (makeChecker());
    checker->primaryClicked();
    // The opener must be running when the checker goes, or its failure would not come late.
    ASSERT_TRUE (waitUntilHeld());
    checker.reset();
    release();
    ASSERT_TRUE (everyProgramEnded());
    EXPECT_EQ (host.getNumChildComponents(), 0);

    // The user checks again while the opener runs: the check's own outcome stands.
    heldProgram ("xdg-open", 4);
    auto& c = makeChecker();
    showProblem (c);
    c.primaryClicked();
    c.checkNow();
    ASSERT_TRUE (reaches (Checker::noUpdate));
    release();
    ASSERT_TRUE (everyProgramEnded());
    // By now the opener has failed, and a late report would have replaced this state with a
    // problem.
    EXPECT_EQ (c.getState(), Checker::noUpdate);
    EXPECT_TRUE (card().isVisible());
}
