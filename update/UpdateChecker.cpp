/*
 * Takes the user from a check for updates through the download and its verification to the opened
 * installer. The checker's members change on the message thread, while slow work runs in a `Job`
 * that gets copies of what it needs and hands its results back through `post`. `generation` ties
 * the two together: starting or stopping a job raises it, and a result with an older number is
 * dropped. Each step sets `state` and calls `showCard` before it calls `startJob`. Jobs that still
 * run after a stop go to `LeftJobs`, which deletes them once their threads have ended.
 */
#include "UpdateChecker.h"

#include "Connection.h"
#include "DownloadClaim.h"
#include "DownloadFolder.h"
#include "Installer.h"
#include "Launcher.h"
#include "OsVersion.h"
#include "UpdateCard.h"
#include "UpdateMessages.h"
#include "UrlPolicy.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace orvane::update
{
/** One piece of work on its own thread, with its own cancellable connection. */
class UpdateChecker::Job : public juce::Thread
{
public:
    Job (std::function<void (Job&)> workToRun,
        juce::uint32 jobGeneration,
        juce::WeakReference<UpdateChecker> checker,
        OnStop whenStopped)
        : juce::Thread ("Orvane updater"), work (std::move (workToRun)), generation (jobGeneration), owner (std::move (checker)), onStop (whenStopped)
    {
    }

    ~Job() override
    {
        // Only an ended job is deleted (a stopped one that still ran waits among the left jobs), so
        // this returns at once; were it not to, freeing the job under its thread would be far worse.
        stopThread (-1);
    }

    void run() override { work (*this); }

    // Gets the job itself, so the work can ask `threadShouldExit` and use the connection without
    // touching the checker.
    std::function<void (Job&)> work;
    // The checker's number when the job started; `post` compares it when a result arrives.
    const juce::uint32 generation;
    // The job's own copy: it reaches its checker only through this, so it may outlive the checker.
    const juce::WeakReference<UpdateChecker> owner;
    const OnStop onStop;
    Connection connection;
};

namespace
{
    // The longest, in milliseconds, that `stopJob` blocks its caller for a job marked
    // `OnStop::wait`.
    constexpr int stopWaitMs = 8000;
    constexpr int listCap = 1048576;

    const juce::String couldNotCheck ("Couldn't check for updates");

    /** The operating system's name in messages, by the platform key. */
    juce::String osName (const juce::String& platform)
    {
        if (platform.startsWith ("mac"))
            return "macOS";

        if (platform.startsWith ("linux"))
            return "Linux";

        return "Windows";
    }

    /** An https address the desktop can be handed as it stands: no user part, escapes in the host,
        white space or control characters, and the usual port. */
    bool isPlainHttpsAddress (const juce::String& address)
    {
        if (! address.startsWith ("https://"))
            return false;

        for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p <= 0x20 || *p == 0x7f)
                return false;

        // Local addresses are not allowed here, even when `service.allowLocal` lets the list and
        // the installer use them.
        return UpdateChecker::urlAllowedForManifest (address, false);
    }

    /** Jobs that were stopped but still ran: nobody waits for them, and they post nothing. Each is
        deleted once its thread has ended, when a job starts or stops, and at the latest when the
        library goes (by then nothing of theirs blocks for long: their reading is bounded and their
        connection cancelled). */
    class LeftJobs
    {
    public:
        static LeftJobs& instance()
        {
            static LeftJobs jobs;
            return jobs;
        }

        void add (std::unique_ptr<UpdateChecker::Job> job)
        {
            const std::lock_guard<std::mutex> l (mutex);
            collect();
            jobs.push_back (std::move (job));
        }

        void collectEnded()
        {
            const std::lock_guard<std::mutex> l (mutex);
            collect();
        }

        // Looks at least once, even with a timeout of 0, then about every 5 milliseconds. The lock
        // is let go before the sleep, so `add` and `collectEnded` are not held up meanwhile.
        bool waitUntilEnded (int timeoutMs)
        {
            const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

            for (;;)
            {
                {
                    const std::lock_guard<std::mutex> l (mutex);
                    collect();
                    if (jobs.empty())
                        return true;
                }

                if (juce::Time::getMillisecondCounter() >= until)
                    return false;

                juce::Thread::sleep (5);
            }
        }

    private:
        LeftJobs() = default;

        // The caller must hold `mutex`; it is not recursive, so locking it again here could hang.
        // Erasing a job runs its destructor, whose wait is over at once because the thread has
        // ended.
        void collect()
        {
            jobs.erase (std::remove_if (jobs.begin(), jobs.end(), [] (const auto& j)
                            { return ! j->isThreadRunning(); }),
                jobs.end());
        }

        std::mutex mutex;
        std::vector<std::unique_ptr<UpdateChecker::Job>> jobs;
    };
} // namespace

// The host is kept as a reference and the look and feel as a pointer, so both must outlive the
// checker; the destructor still calls the host. The version text is not parsed until `checkNow`.
// Jobs and late reports get copies of the weak reference `self`.
UpdateChecker::UpdateChecker (const juce::String& product,
    const juce::String& versionText,
    juce::Component& hostComponent,
    juce::LookAndFeel* lookAndFeelToUse,
    Service serviceToUse)
    : productKey (product), version (versionText), host (hostComponent), lookAndFeel (lookAndFeelToUse), service (std::move (serviceToUse)), self (this)
{
    host.addComponentListener (this);
}

UpdateChecker::~UpdateChecker()
{
    // This can block for up to `stopWaitMs`. Results already queued will find the weak reference
    // empty and do nothing.
    stopJob();
    host.removeComponentListener (this);

    if (overlay != nullptr)
        host.removeChildComponent (overlay.get());
}

// No list of hosts exists before the update list is read, so the address's own domain is passed as
// the one allowed host. `startDownload` passes the hosts from the list instead.
bool UpdateChecker::urlAllowedForManifest (const juce::String& url, bool allowLocal)
{
    return urlAllowed (url, { juce::URL (url).getDomain().toLowerCase() }, allowLocal);
}

// True while the result of a job is awaited. `dismiss` stops the job only in these states.
bool UpdateChecker::isJobState() const noexcept
{
    return state == checking || state == downloading || state == verifying;
}

//==============================================================================
void UpdateChecker::checkNow()
{
    // A running job is left alone and its card brought back, so asking again does not throw away a
    // download.
    if (isJobState())
    {
        showCard();
        return;
    }

    const auto current = Version::parse (version);

    if (! current.has_value())
    {
        messageTitle = couldNotCheck;
        messageBody = "This build's version (" + version + ") is not a version number.";
        state = problem;
        showCard();
        return;
    }

    // Clears what an earlier check found, so that none of it is shown or opened if this one fails.
    // Resetting `heldDownload` also gives up this checker's hold on an earlier download's folder.
    release = {};
    installer = {};
    hosts.clear();
    installerPath = {};
    heldDownload.reset();
    state = checking;
    showCard();

    // Everything is captured by value: the thread must not read members that the message thread
    // may change, and the checker may be gone before the job ends.
    startJob ([address = service.listAddress,
                  key = service.key,
                  allowLocal = service.allowLocal,
                  platform = service.platform,
                  readList = service.readList,
                  os = thisOsVersion(),
                  product = productKey,
                  parsed = *current] (Job& j)
        {
            // An address that would be refused anyway is never asked.
            Connection::Got got;

            if (urlAllowedForManifest (address, allowLocal))
                got = j.connection.get (address, listCap);
            else
                got.error = "the update address is not https";

            // `stopJob` cancels the connection, so this is no failure to report.
            if (j.connection.isCancelled())
                return;

            if (got.status != 200 || got.error.isNotEmpty())
            {
                postProblem (j, couldNotCheck, messages::listNotFetched (got.error));
                return;
            }

            const auto opened = readList (got.body.toString(), key, allowLocal);

            if (j.threadShouldExit())
                return;

            if (opened.refusal != Refusal::none)
            {
                postProblem (j, couldNotCheck, messages::listRefused (opened.reason));
                return;
            }

            const auto verdict = evaluate (opened.manifest, product, parsed, platform, os);

            post (j,
                [verdict, platform, os, listed = opened.manifest.hosts] (UpdateChecker& c)
                {
                    c.hosts = listed;
                    c.checked (verdict, platform, os);
                }); },
        OnStop::leave);
}

// Turns the verdict into a state and its card. The release and installer are stored for every kind
// of verdict, because the messages, the download and the download page read them later.
void UpdateChecker::checked (const Verdict& verdict, const juce::String& platform, const std::optional<Version>& os)
{
    release = verdict.release;
    installer = verdict.installer;

    const auto v = release.version.toString();
    const auto osText = osName (platform);

    switch (verdict.kind)
    {
        case Verdict::Kind::installable:
            state = updateAvailable;
            break;

        case Verdict::Kind::noInstaller:
            state = problem;
            messageTitle = "Version " + v + " is available";
            messageBody = "There is no installer for " + osText + " in this update yet. Please get it from the download page.";
            break;

        case Verdict::Kind::osTooOld:
            state = problem;
            messageTitle = "Version " + v + " needs a newer " + osText;
            messageBody = "It needs " + osText + " " + installer.minOs + " or later"
                          + (os.has_value() ? ", and this computer has " + os->toString() : juce::String())
                          + ". The version you have keeps working.";
            break;

        // A product the list does not name is shown as up to date, not as a problem.
        case Verdict::Kind::upToDate:
        case Verdict::Kind::notListed:
            state = noUpdate;
            break;
    }

    showCard();
}

//==============================================================================
void UpdateChecker::startDownload()
{
    // The address is judged here because `hosts` belongs to the message thread. A refusal is still
    // reported from the job, the same way as its other failures.
    const auto wanted = installer;
    const auto allowed = urlAllowed (wanted.url, hosts, service.allowLocal);

    progress = 0.0;
    bytesDone = 0;
    state = downloading;
    showCard();

    startJob ([wanted, allowed, product = productKey, v = release.version, platform = service.platform] (Job& j)
        {
            if (! allowed)
            {
                postProblem (j, "Download refused", "The installer's address is not one we trust.");
                return;
            }

            const auto failed = [&j] (const juce::String& error)
            {
                postProblem (j, "The download didn't finish", messages::downloadFailed (error));
            };

            removeDownloadFolders (product);

            // Held from the start: another window's download removes only folders nobody holds.
            juce::String error;
            const std::shared_ptr<DownloadClaim> claim = makeClaimedDownloadFolder (product, error);

            if (claim == nullptr)
            {
                if (! j.threadShouldExit())
                    failed (error);
                return;
            }

            const auto file = claim->getFolder().getChildFile (installerFileName (product, v, platform));
            // Set a second back, so the first call already passes the limit of 79 milliseconds and
            // posts.
            auto last = juce::Time::getMillisecondCounter() - 1000u;

            const auto got = j.connection.download (wanted.url,
                file,
                wanted.size,
                [&j, &last, size = wanted.size] (juce::int64 count)
                {
                    if (j.threadShouldExit())
                        return false;

                    const auto now = juce::Time::getMillisecondCounter();

                    // At most about twelve reports a second reach the message thread, plus the one
                    // at full size that brings the bar to 100%. The unsigned difference survives a
                    // wrap of the counter: from 4294967290 to 80 it is 86.
                    if ((juce::uint32) (now - last) > 79u || count == size)
                    {
                        last = now;
                        post (j,
                            [count] (UpdateChecker& c)
                            {
                                c.bytesDone = count;
                                // A size of 0 would divide by zero, and a negative one would turn
                                // the bar indeterminate.
                                c.progress = c.installer.size < 1 ? 0.0 : (double) count / (double) c.installer.size;

                                if (c.overlay != nullptr)
                                    c.overlay->refreshProgress();
                            });
                    }

                    return true;
                });

            // Cancelling leaves no message, but the partial file must still go.
            if (j.connection.isCancelled())
            {
                claim->removeFolder();
                return;
            }

            if (got.status != 200 || got.error.isNotEmpty())
            {
                claim->removeFolder();
                failed (got.error);
                return;
            }

            post (j,
                [] (UpdateChecker& c)
                {
                    c.state = verifying;
                    c.showCard();
                });

            // The bytes were hashed as they were written; the file must still be exactly that long.
            const auto matches = file.existsAsFile() && ! file.isSymbolicLink() && file.getSize() == wanted.size
                                 && got.sha256.isNotEmpty() && got.sha256 == wanted.sha256.toLowerCase();

            // A download without a computed hash never matches, even if the list's hash were empty
            // too.
            if (matches)
            {
                // The callback carries the shared claim, so the folder stays held without a gap
                // until `heldDownload` takes it over. If the callback is dropped, its share of the
                // claim goes with it.
                post (j,
                    [path = file.getFullPathName(), claim] (UpdateChecker& c)
                    {
                        c.installerPath = path;
                        c.heldDownload = claim;
                        c.state = readyToInstall;
                        c.showCard();
                    });
            }
            else
            {
                claim->removeFolder();
                post (j, [] (UpdateChecker& c) { c.hashRefused(); });
            } });
}

// The file may have changed on disk while the card waited for a click, so a job checks it again
// just before it is opened. The launch itself happens in the posted callback, on the message
// thread.
void UpdateChecker::openInstaller()
{
    const auto path = installerPath;
    const auto wanted = installer;
    state = verifying;
    showCard();

    startJob ([path, wanted] (Job& j)
        {
            // A file that has gone is reported as gone, not as one that failed its check.
            const auto missing = ! juce::File::isAbsolutePath (path) || ! juce::File (path).exists();
            const auto ok = ! missing
                             && installerMatches (juce::File (path), wanted, [&j] { return j.threadShouldExit(); });

            if (j.threadShouldExit())
                return;

            post (j,
                [ok, missing, path] (UpdateChecker& c)
                {
                    const juce::File installerFile (path);

                    if (! ok)
                    {
                        c.heldDownload.reset();

                        // An empty or relative path names no download folder, so nothing is
                        // deleted for it; `false` keeps the deletion from following symbolic
                        // links.
                        if (juce::File::isAbsolutePath (path))
                            installerFile.getParentDirectory().deleteRecursively (false);

                        c.installerPath = {};

                        if (missing)
                        {
                            c.installerDidNotOpen (messages::installerGone, path);
                        }
                        else
                        {
                            c.hashRefused();
                        }

                        return;
                    }

                    // A failure can arrive at once as the returned text, or later through the
                    // callback, which then replaces the `installerOpened` card with the problem.
                    const auto error = launchInstaller (installerFile,
                        c.reportLater ([path] (UpdateChecker& checker, const juce::String& why)
                            { checker.installerDidNotOpen (why, path); }));

                    if (error.isNotEmpty())
                    {
                        c.installerDidNotOpen (error, path);
                        return;
                    }

                    // `heldDownload` stays set, so the folder remains claimed while the installer
                    // may still be reading from it; the next `checkNow` that starts a job lets it
                    // go.
                    c.state = installerOpened;
                    c.showCard();
                }); });
}

void UpdateChecker::installerDidNotOpen (const juce::String& error, const juce::String& path)
{
    messageTitle = "The installer didn't open";
    messageBody = messages::installerNotStarted (error, path);
    state = problem;
    showCard();
}

// Both callers have deleted the download by now, as the message says.
void UpdateChecker::hashRefused()
{
    messageTitle = "The download could not be verified";
    messageBody = "It did not match the signed update information, so it was deleted and not opened. Try again, "
                  "or get the installer from the download page.";
    state = problem;
    showCard();
}

// Uses the service's website when the release has no page or one that is not plain https.
void UpdateChecker::openDownloadPage()
{
    // The page comes from the list; it reaches the desktop only as a plain https address.
    const auto address = isPlainHttpsAddress (release.page) ? release.page : service.website;
    const auto error = orvane::launcher::openExternally (address,
        reportLater ([address] (UpdateChecker& checker, const juce::String& why)
            { checker.downloadPageDidNotOpen (why, address); }));

    if (error.isNotEmpty())
        downloadPageDidNotOpen (error, address);
}

void UpdateChecker::downloadPageDidNotOpen (const juce::String& error, const juce::String& address)
{
    messageTitle = "The download page didn't open";
    messageBody = messages::sentenceStart (error) + ". The page is at " + address + ".";
    state = problem;
    showCard();
}

launcher::Failure UpdateChecker::reportLater (std::function<void (UpdateChecker&, const juce::String&)> show)
{
    // A failure may come long after the click: the checker may be gone with its window, or busy with
    // a job the user started since, which the report must not cut short.
    return [weak = self, startGeneration = generation, show = std::move (show)] (const juce::String& why)
    {
        auto* checker = weak.get();

        // Equal numbers mean that no job was started or stopped since the click; a new check
        // raises the checker's number, and the old report is dropped.
        if (checker != nullptr && checker->generation == startGeneration)
            show (*checker, why);
    };
}

//==============================================================================
void UpdateChecker::primaryClicked()
{
    switch (state)
    {
        case updateAvailable:
            startDownload();
            break;

        case readyToInstall:
            openInstaller();
            break;

        case problem:
            // Put away first, so a page that cannot be opened brings the card back saying so.
            dismiss();
            openDownloadPage();
            break;

        default:
            dismiss();
            break;
    }
}

// Hides the card but keeps it for the next use. `state` has to leave the job states here, or
// `checkNow` would keep showing a card for a job that is gone.
void UpdateChecker::dismiss()
{
    if (isJobState())
        stopJob();

    state = hidden;

    if (overlay != nullptr)
        overlay->setVisible (false);
}

void UpdateChecker::showCard()
{
    if (overlay == nullptr)
    {
        overlay = std::make_unique<Overlay> (*this);

        // The overlay keeps just the pointer, so the look and feel must outlive it.
        if (lookAndFeel != nullptr)
            overlay->setLookAndFeel (lookAndFeel);
    }

    if (state == hidden)
    {
        overlay->setVisible (false);
        return;
    }

    if (overlay->getParentComponent() != &host)
    {
        overlay->setVisible (false);
        host.addChildComponent (overlay.get());
    }

    overlay->setBounds (host.getLocalBounds());
    // Made visible before `configure`, which takes the focus only on screen; `toFront (false)`
    // leaves the focus to it.
    overlay->setVisible (true);
    overlay->toFront (false);
    overlay->configure();
}

void UpdateChecker::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The overlay is placed in the host's own coordinates, so a mere move needs nothing.
    if (wasResized && overlay != nullptr)
        overlay->setBounds (host.getLocalBounds());
}

//==============================================================================
void UpdateChecker::startJob (std::function<void (Job&)> work, OnStop onStop)
{
    // Only one job is current at a time. If the old one had number 1, `stopJob` raises it to 2 and
    // the new job gets 3, so results the old job has queued no longer match.
    stopJob();
    LeftJobs::instance().collectEnded();
    ++generation;
    job = std::make_unique<Job> (std::move (work), generation, self, onStop);
    job->startThread();
}

// Without a job this changes nothing, not even `generation`. A job whose work is done still counts
// as the current one until it is cleared here.
void UpdateChecker::stopJob()
{
    if (job == nullptr)
        return;

    // The work looks at both signals: the exit flag in its progress and hashing callbacks, and the
    // cancelled connection after a transfer.
    job->signalThreadShouldExit();
    job->connection.cancel();

    if (job->onStop == OnStop::wait)
        job->waitForThreadToExit (stopWaitMs);

    // A job still running (a check reading its list, which nothing can interrupt, or one that did not
    // end in time) finishes on its own: its results are dropped by the generation below.
    if (job->isThreadRunning())
        LeftJobs::instance().add (std::move (job));
    else
        job.reset();

    ++generation;
}

// False if a stopped job still runs when the time is up; the current job is not counted.
bool UpdateChecker::waitForStoppedJobs (int timeoutMs)
{
    return LeftJobs::instance().waitUntilEnded (timeoutMs);
}

void UpdateChecker::post (Job& j, std::function<void (UpdateChecker&)> result)
{
    // Returns at once; the result runs later on the message thread. The callback holds copies and
    // no reference to the job, which may be deleted by then.
    juce::MessageManager::callAsync ([weak = j.owner, jobGeneration = j.generation, result = std::move (result)]
        {
            auto* checker = weak.get();

            if (checker != nullptr && checker->generation == jobGeneration)
                result (*checker); });
}

void UpdateChecker::postProblem (Job& j, const juce::String& title, const juce::String& body)
{
    post (j,
        [title, body] (UpdateChecker& c)
        {
            c.messageTitle = title;
            c.messageBody = body;
            c.state = problem;
            c.showCard();
        });
}
} // namespace orvane::update
