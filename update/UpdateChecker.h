#pragma once

#include "BuildSettings.h"
#include "Launcher.h"
#include "Manifest.h"
#include "Verdict.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::update
{
/** Where updates come from and which addresses count. The defaults are this build's settings;
    `allowLocal` (plain http on the loopback) is for tests against a local server only, and is the one
    value every address test of the checker uses. */
struct UpdateService
{
    juce::String listAddress = settings::updateListAddress();
    PublicKey key = kUpdatePublicKey;
    juce::String platform = settings::platformKey();
    juce::String website = settings::makerWebsite();
    bool allowLocal = false;
    /** Verifies and reads a fetched list, on the worker thread; a test may put a stand-in here. */
    std::function<Opened (const juce::String&, const PublicKey&, bool)> readList = openManifest;
};

/** Checks for, downloads and starts updates on request, with a card over its host component.
    Everything here runs on the message thread; the network, file and hashing work runs in one job at
    a time on a worker thread, which hands its results back through `post`. */
class DownloadClaim;

class UpdateChecker : private juce::ComponentListener
{
public:
    /** What the card shows; a job may run in `checking`, `downloading` and `verifying`. */
    enum State : int
    {
        hidden = 0,
        checking = 1,
        noUpdate = 2,
        updateAvailable = 3,
        downloading = 4,
        verifying = 5,
        readyToInstall = 6,
        installerOpened = 7,
        problem = 8
    };

    /** Where updates come from and which addresses count. */
    using Service = UpdateService;

    class Overlay;
    class Job;

    /** A checker for `product` at `version` whose card covers `host`; `lookAndFeel` may be null, and
        then the card draws with what it inherits from `host`. */
    UpdateChecker (const juce::String& product,
        const juce::String& version,
        juce::Component& host,
        juce::LookAndFeel* lookAndFeel,
        Service service = {});

    /** Stops any job (waiting for it), then takes the card off the host. */
    ~UpdateChecker() override;

    /** Starts a check, or only shows the card again while a job runs. */
    void checkNow();

    /** Shows, hides and refreshes the card for the current state. */
    void showCard();

    /** The card's primary button. */
    void primaryClicked();

    /** The card's secondary button and the Escape key: back to no card, stopping a running job. */
    void dismiss();

    /** Applies a check's verdict (on the message thread). */
    void checked (const Verdict& verdict, const juce::String& platform, const std::optional<Version>& os);

    /** Downloads the offered installer. */
    void startDownload();

    /** Checks the downloaded installer once more, then starts it. */
    void openInstaller();

    /** Opens the release's download page when it is a plain https address, else the maker's website.
        A page that cannot be opened, now or when the opener ends, is reported on the card. */
    void openDownloadPage();

    /** Reports a download that did not match the signed list. */
    void hashRefused();

    /** The address test of the update list's own address: https (or, with `allowLocal`, plain http on
        the loopback) with the address's own host as the only allowed host. */
    static bool urlAllowedForManifest (const juce::String& url, bool allowLocal);

    /** The current state. */
    int getState() const noexcept { return state; }

    /** The title and body shown in the problem state. */
    const juce::String& getMessageTitle() const noexcept { return messageTitle; }
    const juce::String& getMessageBody() const noexcept { return messageBody; }

    /** The verified installer's full path; empty when there is none. */
    const juce::String& getInstallerPath() const noexcept { return installerPath; }

    /** Bytes downloaded so far and the share of the installer they are. */
    juce::int64 getBytesDone() const noexcept { return bytesDone; }
    double getProgress() const noexcept { return progress; }

    /** The release of the last check. */
    const Release& getRelease() const noexcept { return release; }

    /** The card, once made. */
    Overlay* getCard() const noexcept { return overlay.get(); }

    /** Where this checker looks for updates. */
    const Service& getService() const noexcept { return service; }

    /** True while a job of this checker exists (running or not yet collected). */
    bool hasJob() const noexcept { return job != nullptr; }

    /** Waits up to `timeoutMs` for every job that was stopped but left to finish on its own (a check
        busy reading its list) to end; true when none runs any more. Nothing needs to call it: they
        are collected as they end, and waited for when the library goes. */
    static bool waitForStoppedJobs (int timeoutMs);

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** Whether stopping a job waits for it: downloads and installer checks tidy their files away
        first; a check holds nothing, so a stop never waits for it to finish reading its list. */
    enum class OnStop
    {
        wait,
        leave
    };

    void startJob (std::function<void (Job&)> work, OnStop onStop = OnStop::wait);
    void stopJob();
    static void post (Job& job, std::function<void (UpdateChecker&)> result);
    static void postProblem (Job& job, const juce::String& title, const juce::String& body);
    bool isJobState() const noexcept;

    /** Reports on the card, whenever it comes, the failure of a program started from it; dropped when
        the checker has gone or has started or stopped a job since. */
    launcher::Failure reportLater (std::function<void (UpdateChecker&, const juce::String&)> show);
    void installerDidNotOpen (const juce::String& error, const juce::String& path);
    void downloadPageDidNotOpen (const juce::String& error, const juce::String& address);

    const juce::String productKey;
    const juce::String version;
    juce::Component& host;
    juce::LookAndFeel* lookAndFeel;
    const Service service;
    int state = hidden;
    Release release;
    Installer installer;
    juce::StringArray hosts;
    juce::String installerPath;
    // Keeps the folder of `installerPath` from other windows' downloads while this one offers it.
    std::shared_ptr<DownloadClaim> heldDownload;
    double progress = 0.0;
    juce::int64 bytesDone = 0;
    juce::String messageTitle;
    juce::String messageBody;
    std::unique_ptr<Overlay> overlay;
    std::unique_ptr<Job> job;
    juce::uint32 generation = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)

    // Made in the constructor, after the master above; a copy travels with every posted result.
    const juce::WeakReference<UpdateChecker> self;

    // Lets the card's tests put the checker in any state without a server.
    friend struct UpdateCheckerTestAccess;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
} // namespace orvane::update
