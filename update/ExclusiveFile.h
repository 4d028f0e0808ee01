#pragma once

#include <juce_core/juce_core.h>

namespace orvane::update
{
/** A new file for a download, written through a buffer. On POSIX systems it is created exclusively
    and readable by its owner only, and a link in its place is never followed, so nobody else can
    decide where the download ends up. */
class ExclusiveFile
{
public:
    /** Removes whatever entry sits at `file` (a link itself, not what it points to) and creates the
        file anew; check `isOpen` afterwards. */
    explicit ExclusiveFile (const juce::File& file, size_t bufferSize = 16384);
    ~ExclusiveFile();

    /** True when the file was created. */
    bool isOpen() const noexcept;

    /** Appends bytes; false when the system refused to write them. */
    bool write (const void* data, size_t size);

    /** Writes out the buffer; false when that failed. */
    bool flush();

private:
#if JUCE_WINDOWS
    std::unique_ptr<juce::FileOutputStream> out;
#else
    int fd = -1;
    juce::HeapBlock<char> buffer;
    size_t capacity = 0, used = 0;
    bool failed = false;
#endif

    JUCE_DECLARE_NON_COPYABLE (ExclusiveFile)
};
} // namespace orvane::update
