/*
 * Creates a fresh file and appends bytes to it through a buffer, with one implementation over a
 * JUCE stream for Windows and one over a raw descriptor elsewhere. In the descriptor version,
 * write fills the buffer and calls flush whenever it is full, and flush hands the bytes to the
 * system. A system write that fails sets a flag there, after which both calls return false.
 */
#include "ExclusiveFile.h"

#if ! JUCE_WINDOWS
    #include <cerrno>
    #include <fcntl.h>
    #include <unistd.h>
#endif

namespace orvane::update
{
#if JUCE_WINDOWS
ExclusiveFile::ExclusiveFile (const juce::File& file, size_t bufferSize)
{
    if (file.existsAsFile())
        file.deleteFile();

    if (! file.exists())
    {
        out = std::make_unique<juce::FileOutputStream> (file, bufferSize);
        if (! out->openedOk())
            out.reset();
    }
}

ExclusiveFile::~ExclusiveFile() = default;

bool ExclusiveFile::isOpen() const noexcept
{
    return out != nullptr;
}

bool ExclusiveFile::write (const void* data, size_t size)
{
    return out != nullptr && out->write (data, size);
}

bool ExclusiveFile::flush()
{
    if (out == nullptr)
        return false;

    out->flush();
    return out->getStatus().wasOk();
}
#else
ExclusiveFile::ExclusiveFile (const juce::File& file, size_t bufferSize)
{
    const auto path = file.getFullPathName();

    // Only absolute paths: an empty or relative one would land wherever the host's working folder is.
    if (! juce::File::isAbsolutePath (path))
        return;

    ::unlink (path.toRawUTF8());
    // O_EXCL makes the open fail if something took the name again after the unlink; fd then stays
    // negative and isOpen is false.
    fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd >= 0)
    {
        // At least one byte: with a capacity of 0, write would copy nothing per turn and loop
        // forever.
        capacity = std::max<size_t> (bufferSize, 1);
        buffer.malloc (capacity);
    }
}

ExclusiveFile::~ExclusiveFile()
{
    if (fd >= 0)
    {
        // The result is lost here, so a caller that must know whether the last bytes were written
        // calls flush first.
        flush();
        ::close (fd);
    }
}

bool ExclusiveFile::isOpen() const noexcept
{
    return fd >= 0;
}

bool ExclusiveFile::flush()
{
    if (fd < 0 || failed)
        return false;

    // The system may take fewer bytes than offered: if 4096 of 10000 go out, the next turn offers
    // the other 5904.
    for (size_t done = 0; done < used;)
    {
        const auto n = ::write (fd, buffer.get() + done, used - done);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
        {
            failed = true;
            return false;
        }

        done += (size_t) n;
    }

    used = 0;
    return true;
}

bool ExclusiveFile::write (const void* data, size_t size)
{
    if (fd < 0 || failed)
        return false;

    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        if (used == capacity && ! flush())
            return false;

        // With 16000 of 16384 bytes used, a write of 1000 copies 384, flushes, then buffers the
        // remaining 616.
        const auto n = std::min (size, capacity - used);
        std::memcpy (buffer.get() + used, bytes, n);
        used += n;
        bytes += n;
        size -= n;
    }

    return true;
}
#endif
} // namespace orvane::update
