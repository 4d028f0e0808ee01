#include "DownloadClaim.h"

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <fcntl.h>
    #include <sys/file.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace orvane::update
{
#if JUCE_WINDOWS
std::unique_ptr<DownloadClaim> DownloadClaim::on (const juce::File& folder)
{
    // Opened without sharing: nobody else can open it, nor delete it, until the handle is closed.
    const auto path = folder.getChildFile (lockFileName).getFullPathName();
    const auto h = CreateFileW (path.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);

    if (h == INVALID_HANDLE_VALUE)
        return nullptr;

    std::unique_ptr<DownloadClaim> claim (new DownloadClaim (folder));
    claim->handle = h;
    return claim;
}

void DownloadClaim::release()
{
    if (handle != nullptr)
        CloseHandle (static_cast<HANDLE> (handle));
    handle = nullptr;
}

void DownloadClaim::removeFolder()
{
    // An open file cannot be deleted here: let go first.
    release();
    folder.deleteRecursively (false);
}
#else
std::unique_ptr<DownloadClaim> DownloadClaim::on (const juce::File& folder)
{
    const auto path = folder.getChildFile (lockFileName).getFullPathName();
    const auto lockFd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (lockFd < 0)
        return nullptr;

    // flock, not fcntl: its locks belong to the open file, so a second window in this same process
    // is refused as firmly as another process.
    struct stat st
    {
    };

    if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0
        // Taken just after someone else removed the folder: the file is no longer in it.
        || ::fstat (lockFd, &st) != 0 || st.st_nlink == 0)
    {
        ::close (lockFd);
        return nullptr;
    }

    std::unique_ptr<DownloadClaim> claim (new DownloadClaim (folder));
    claim->fd = lockFd;
    return claim;
}

void DownloadClaim::release()
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
}

void DownloadClaim::removeFolder()
{
    // Deleted while still held, so nobody claims it half way.
    folder.deleteRecursively (false);
    release();
}
#endif

DownloadClaim::~DownloadClaim()
{
    release();
}
} // namespace orvane::update
