#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace orvane::update
{
/** This instance's hold on a download folder. While a claim lives, `removeDownloadFolders` in any
    instance (another window in the same host, another host) leaves the folder alone, so a download
    that one window still offers to open is not swept away by another window's download. The claim is
    an advisory lock on a file in the folder, taken per open file, so two windows in one process
    exclude each other too, and it goes with its process, even one that crashed. On a file system
    that cannot lock (some network homes) the claim holds nothing, and every instance treats the
    folder as nobody's, as downloads were treated before there were claims. */
class DownloadClaim
{
public:
    /** How an attempt to claim a folder ended. */
    enum class Outcome
    {
        /** `claim` holds the folder. */
        claimed,
        /** The file system cannot lock: `claim` keeps the folder without holding it. */
        unlockable,
        /** Someone else holds it. */
        held,
        /** It was removed meanwhile. */
        gone,
        /** The lock file could not be opened or locked: `error` says why. */
        failed
    };

    /** What `on` gives: a claim for `claimed` and `unlockable`, the reason for `failed`. */
    struct Attempt
    {
        Outcome outcome = Outcome::failed;
        std::unique_ptr<DownloadClaim> claim;
        juce::String error;
    };

    /** Claims `folder`. */
    static Attempt on (const juce::File& folder);

    /** Lets go of the folder and leaves it where it is. */
    ~DownloadClaim();

    /** The folder kept. */
    const juce::File& getFolder() const noexcept { return folder; }

    /** False when the file system could not lock, so other instances may remove the folder. */
    bool isLocked() const noexcept;

    /** Deletes the folder with everything in it, then lets go of it. */
    void removeFolder();

    /** The file in the folder that carries the lock. */
    static constexpr const char* lockFileName = ".in-use";

    /** The steps of `on` that ask the system. */
    enum class Step
    {
        open,
        lock
    };

    /** Answers a step of `on` for `folder` in place of the system: 0 lets the system do the step,
        anything else is the error number (errno; GetLastError on Windows) the step fails with. */
    using Fault = std::function<int (Step, const juce::File& folder)>;

    /** Puts a fault in place for its own lifetime, so tests can make claims fail each way. */
    class ScopedFault
    {
    public:
        explicit ScopedFault (Fault fault);
        ~ScopedFault();

    private:
        Fault previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedFault)
    };

private:
    explicit DownloadClaim (const juce::File& heldFolder)
        : folder (heldFolder) {}
    void release();

    juce::File folder;
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int fd = -1;
#endif

    JUCE_DECLARE_NON_COPYABLE (DownloadClaim)
};
} // namespace orvane::update
