#include "DownloadClaim.h"

#include <mutex>
#include <system_error>
#include <utility>

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/file.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace orvane::update
{
namespace
{
    std::mutex faultMutex;

    DownloadClaim::Fault& installedFault()
    {
        static DownloadClaim::Fault fault;
        return fault;
    }

    /** The error a test makes `step` fail with, or 0. Claims are taken on worker threads, so the
        fault is copied under the lock and asked outside it. */
    int injected (DownloadClaim::Step step, const juce::File& folder)
    {
        DownloadClaim::Fault fault;
        {
            const std::lock_guard<std::mutex> l (faultMutex);
            fault = installedFault();
        }
        return fault != nullptr ? fault (step, folder) : 0;
    }

    /** The system's words for `code`, to go on after a colon: "permission denied". */
    juce::String reasonFor (int code)
    {
        auto text = juce::String (std::system_category().message (code)).trim().trimCharactersAtEnd (".");

        // "Permission denied" reads on in lower case; a name such as "I/O" keeps its capitals.
        if (text.length() > 1 && juce::CharacterFunctions::isUpperCase (text[0]) && juce::CharacterFunctions::isLowerCase (text[1]))
            text = juce::String::charToString (juce::CharacterFunctions::toLowerCase (text[0])) + text.substring (1);

        return text;
    }

    DownloadClaim::Attempt refused (DownloadClaim::Outcome outcome)
    {
        DownloadClaim::Attempt attempt;
        attempt.outcome = outcome;
        return attempt;
    }

    DownloadClaim::Attempt failed (const juce::File& folder, int code)
    {
        auto attempt = refused (DownloadClaim::Outcome::failed);
        attempt.error = "could not mark the download folder " + folder.getFullPathName() + " as in use: " + reasonFor (code);
        return attempt;
    }
} // namespace

DownloadClaim::ScopedFault::ScopedFault (Fault fault)
{
    const std::lock_guard<std::mutex> l (faultMutex);
    previous = std::exchange (installedFault(), std::move (fault));
}

DownloadClaim::ScopedFault::~ScopedFault()
{
    const std::lock_guard<std::mutex> l (faultMutex);
    installedFault() = std::move (previous);
}

#if JUCE_WINDOWS
DownloadClaim::Attempt DownloadClaim::on (const juce::File& folder)
{
    // Opened without sharing, so opening is locking: nobody else can open it, nor delete it, until
    // the handle is closed.
    const auto path = folder.getChildFile (lockFileName).getFullPathName();
    auto code = (DWORD) injected (Step::open, folder);

    if (code == 0)
        code = (DWORD) injected (Step::lock, folder);

    auto h = INVALID_HANDLE_VALUE;

    if (code == 0)
    {
        h = CreateFileW (path.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);

        if (h == INVALID_HANDLE_VALUE)
            code = GetLastError();
    }

    if (h == INVALID_HANDLE_VALUE)
    {
        if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
            return refused (Outcome::held);

        if (code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND)
            return refused (Outcome::gone);

        return failed (folder, (int) code);
    }

    auto attempt = refused (Outcome::claimed);
    attempt.claim.reset (new DownloadClaim (folder));
    attempt.claim->handle = h;
    return attempt;
}

bool DownloadClaim::isLocked() const noexcept
{
    return handle != nullptr;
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
namespace
{
    /** What a failed flock says about the file system rather than about the file. */
    bool cannotLockHere (int code)
    {
        return code == ENOLCK || code == EOPNOTSUPP || code == ENOTSUP || code == EINVAL || code == ENOSYS;
    }
} // namespace

DownloadClaim::Attempt DownloadClaim::on (const juce::File& folder)
{
    const auto path = folder.getChildFile (lockFileName).getFullPathName();
    auto code = injected (Step::open, folder);
    auto lockFd = -1;

    if (code == 0)
    {
        lockFd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (lockFd < 0)
            code = errno;
    }

    if (lockFd < 0)
        return code == ENOENT ? refused (Outcome::gone) : failed (folder, code);

    // flock, not fcntl: its locks belong to the open file, so a second window in this same process
    // is refused as firmly as another process.
    code = injected (Step::lock, folder);

    if (code == 0 && ::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
        code = errno;

    const auto heldElsewhere = code == EWOULDBLOCK || code == EAGAIN;

    if (heldElsewhere || (code != 0 && ! cannotLockHere (code)))
    {
        ::close (lockFd);
        return heldElsewhere ? refused (Outcome::held) : failed (folder, code);
    }

    struct stat st
    {
    };

    // Taken just after someone else removed the folder: the file is no longer in it.
    if (::fstat (lockFd, &st) != 0 || st.st_nlink == 0)
    {
        ::close (lockFd);
        return refused (Outcome::gone);
    }

    auto attempt = refused (code == 0 ? Outcome::claimed : Outcome::unlockable);
    attempt.claim.reset (new DownloadClaim (folder));

    // A file system that cannot lock leaves nothing to hold; the folder is still this download's.
    if (code == 0)
        attempt.claim->fd = lockFd;
    else
        ::close (lockFd);

    return attempt;
}

bool DownloadClaim::isLocked() const noexcept
{
    return fd >= 0;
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
