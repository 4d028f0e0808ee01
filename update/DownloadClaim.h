#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane::update
{
/** This instance's hold on a download folder. While a claim lives, `removeDownloadFolders` in any
    instance (another window in the same host, another host) leaves the folder alone, so a download
    that one window still offers to open is not swept away by another window's download. The claim is
    an advisory lock on a file in the folder, taken per open file, so two windows in one process
    exclude each other too, and it goes with its process, even one that crashed. */
class DownloadClaim
{
public:
    /** Claims `folder`; null when it has gone or someone else holds it. */
    static std::unique_ptr<DownloadClaim> on (const juce::File& folder);

    /** Lets go of the folder and leaves it where it is. */
    ~DownloadClaim();

    /** The folder held. */
    const juce::File& getFolder() const noexcept { return folder; }

    /** Deletes the folder with everything in it, then lets go of it. */
    void removeFolder();

    /** The file in the folder that carries the lock. */
    static constexpr const char* lockFileName = ".in-use";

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
