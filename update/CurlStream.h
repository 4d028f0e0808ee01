#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX

    #include <atomic>
    #include <vector>

struct curl_slist;

namespace orvane::update
{
/** A GET request through libcurl that another thread can stop at any moment: `cancel` wakes the
    request's wait on the network at once, whether it is looking up a name, connecting, in its TLS
    handshake, waiting for an answer or reading one; nor does ending the request wait for a name
    lookup. Offers the operations of the framework's web stream that
    `Connection` uses and sets the request up as that stream does (no redirects unless asked, the
    connection time-out and its slow-transfer limit, the system's proxy and certificate settings). */
class CurlStream
{
public:
    /** A GET request for `url`; as with the framework's stream, the URL's parameters go into its
        address (`addParametersToBody` must be false: nothing is posted). */
    CurlStream (const juce::URL& url, bool addParametersToBody);
    ~CurlStream();

    CurlStream& withConnectionTimeout (int timeoutMs);
    CurlStream& withNumRedirectsToFollow (int maxRedirects);
    CurlStream& withExtraHeaders (const juce::String& headers);

    /** Sends the request and waits for the reply's first bytes or its end. False when it was
        cancelled or could not be set up; a failed transfer returns true and reports `isError`.
        No progress is reported: pass nullptr. */
    bool connect (juce::WebInputStream::Listener* listener);

    /** The reply's HTTP status once `connect` returned true; 0 when no reply came. */
    int getStatusCode() const noexcept { return statusCode; }

    /** True when the transfer failed, was cancelled or could not be set up. */
    bool isError() const noexcept;

    /** Reads up to `bytes` bytes, waiting until that many came or the reply ended; the count read. */
    int read (void* destination, int bytes);

    /** Makes every wait of the request end at once and the request give up; any thread. */
    void cancel();

private:
    bool setOptions();
    bool step();
    void collectResult();

    static size_t write (char* data, size_t size, size_t count, void* stream);

    const juce::String address;
    void* multi = nullptr;
    void* easy = nullptr;
    curl_slist* headerList = nullptr;
    juce::String requestHeaders;
    int timeoutMs = 0;
    int redirects = 5;
    bool added = false;
    bool failed = false;
    bool finished = false;
    int result = 0;
    int statusCode = 0;
    // What arrived and was not read yet, from `bufferStart` on; cleared, keeping its capacity, once read.
    std::vector<char> buffer;
    size_t bufferStart = 0;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (CurlStream)
};
} // namespace orvane::update

#endif
