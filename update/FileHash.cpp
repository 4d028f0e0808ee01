/*
 * Feeds a file's bytes chunk by chunk into a SHA-256 and returns the digest as text, asking
 * shouldStop before each read. A file that cannot be opened, a failed read or a stop gives an
 * empty string, so the digest of a partly read file is never returned.
 */
#include "FileHash.h"

#include "Sodium.h"

#if ! JUCE_WINDOWS
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace orvane::update
{
juce::String sha256Of (const juce::File& file, const std::function<bool()>& shouldStop)
{
    sodium::Sha256 hash;
    juce::HeapBlock<char> buffer (fileHashChunk);

#if JUCE_WINDOWS
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    for (;;)
    {
        if (shouldStop && shouldStop())
            return {};

        const auto n = in.read (buffer.get(), (int) fileHashChunk);

        if (n < 0 || in.getStatus().failed())
            return {};

        if (n == 0)
            break;

        hash.update (buffer.get(), (size_t) n);
    }
#else
    // A link is never followed: what is verified must be the file that was downloaded.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
        return {};

    struct stat st
    {
    };
    // Asked of the open descriptor, not the path, so the file checked is the very one that is
    // read; folders and devices are refused.
    const auto regular = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode);

    // A refused file and a failed read both leave through the check at the top of the loop, which
    // closes the descriptor.
    for (auto ok = regular;;)
    {
        if (! ok || (shouldStop && shouldStop()))
        {
            ::close (fd);
            return {};
        }

        const auto n = ::read (fd, buffer.get(), fileHashChunk);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            ok = false;
        else if (n == 0)
            break;
        else
            hash.update (buffer.get(), (size_t) n);
    }

    ::close (fd);
#endif

    return hash.finishHex();
}
} // namespace orvane::update
