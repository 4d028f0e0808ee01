#pragma once

#include "CurlStream.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace orvane::update
{
/** One job's network requests: fetches the update list and streams installers to disk. Another
    thread may cancel it at any moment with `cancel`. */
class Connection
{
public:
    /** The result of a request: it succeeded exactly when `error` is empty (`status` is then 200). */
    struct Got
    {
        int status = 0;
        juce::MemoryBlock body;
        juce::String error;
        /** SHA-256 of the bytes `download` wrote, 64 lower-case hexadecimal digits; empty after an error. */
        juce::String sha256;
    };

    Connection() = default;

    /** Starts a GET request. True when the stream is connected, answered 200 and can be read;
        otherwise `got` holds the status and the error. Redirects are not followed. */
    bool open (const juce::String& url, const juce::String& headers, Got& got);

    /** Fetches a whole reply of at most `maxBytes` bytes (exactly `maxBytes` is accepted). */
    Got get (const juce::String& url, int maxBytes);

    /** Streams a reply into a new `file`, which must end up exactly `expectedSize` bytes long, hashing
        it on the way. `progress` (may be empty) gets the byte count after each chunk; false cancels. */
    Got download (const juce::String& url,
        const juce::File& file,
        juce::int64 expectedSize,
        const std::function<bool (juce::int64)>& progress);

    /** Cancels the request in flight and every later one; callable from any thread. */
    void cancel();

    /** True once `cancel` was called or a progress callback said stop. */
    bool isCancelled() const noexcept { return cancelled.load(); }

    /** How long connecting may take. */
    static constexpr int connectTimeoutMs = 20000;

private:
    void closeStream();

#if JUCE_LINUX
    // The framework's stream on Linux cannot be woken while it waits on the network.
    using Stream = CurlStream;
#else
    using Stream = juce::WebInputStream;
#endif

    juce::CriticalSection lock;
    std::unique_ptr<Stream> stream;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (Connection)
};
} // namespace orvane::update
