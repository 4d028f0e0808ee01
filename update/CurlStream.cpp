#include "CurlStream.h"

#if JUCE_LINUX

    #include "KeepLoaded.h"

    #include <curl/curl.h>

namespace orvane::update
{
namespace
{
    // The longest a wait on the network lasts before the stream looks at its cancel flag again,
    // should libcurl be unable to wake it (it then reports a failed wake-up and goes on).
    constexpr int longestWaitMs = 250;

    CURLM* multiOf (void* handle) { return static_cast<CURLM*> (handle); }
    CURL* easyOf (void* handle) { return static_cast<CURL*> (handle); }

    /** Keeps libcurl loaded for the rest of the process, however often the host loads and unloads the
        plug-in. A request stopped during its name lookup does not wait for the lookup (see
        setOptions): libcurl's lookup thread runs on until the name server answers, and then frees the
        lookup with libcurl's own code, long after the request, and perhaps the plug-in, has gone.
        Were libcurl unloaded with the plug-in (a host that uses no libcurl of its own), that thread
        would return into unmapped code. */
    void keepCurlLoaded()
    {
        // The already loaded copy, found by one of its functions.
        residence::keepLoaded (reinterpret_cast<const void*> (&curl_easy_init));
    }

    /** libcurl's global set-up, done once before the first request: older builds of libcurl do not
        make it safe to race with itself. */
    bool curlReady()
    {
        static const bool ready = []
        {
            keepCurlLoaded();
            return curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
        }();

        return ready;
    }
} // namespace

CurlStream::CurlStream (const juce::URL& url, bool addParametersToBody)
    : address (url.toString (true))
{
    jassert (! addParametersToBody);
    juce::ignoreUnused (addParametersToBody);

    if (curlReady())
    {
        multi = curl_multi_init();
        easy = curl_easy_init();
    }

    failed = multi == nullptr || easy == nullptr;
}

CurlStream::~CurlStream()
{
    if (added)
        curl_multi_remove_handle (multiOf (multi), easyOf (easy));

    if (easy != nullptr)
        curl_easy_cleanup (easyOf (easy));

    if (multi != nullptr)
        curl_multi_cleanup (multiOf (multi));

    if (headerList != nullptr)
        curl_slist_free_all (headerList);
}

CurlStream& CurlStream::withConnectionTimeout (int ms)
{
    timeoutMs = ms;
    return *this;
}

CurlStream& CurlStream::withNumRedirectsToFollow (int maxRedirects)
{
    redirects = maxRedirects;
    return *this;
}

CurlStream& CurlStream::withExtraHeaders (const juce::String& headers)
{
    requestHeaders << headers;

    if (! requestHeaders.endsWithChar ('\n'))
        requestHeaders << "\r\n";

    return *this;
}

bool CurlStream::isError() const noexcept
{
    return failed || cancelled.load() || result != CURLE_OK;
}

void CurlStream::cancel()
{
    cancelled.exchange (true);

    // The one call of libcurl that is made for another thread: it ends a wait in progress, or makes
    // the next one return at once.
    if (multi != nullptr)
        curl_multi_wakeup (multiOf (multi));
}

bool CurlStream::setOptions()
{
    auto* e = easyOf (easy);
    const auto* version = curl_version_info (CURLVERSION_NOW);
    const auto userAgent = juce::String ("curl/") + (version != nullptr ? version->version : "");

    auto ok = curl_easy_setopt (e, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
              && curl_easy_setopt (e, CURLOPT_WRITEDATA, this) == CURLE_OK
              && curl_easy_setopt (e, CURLOPT_WRITEFUNCTION, &CurlStream::write) == CURLE_OK
              && curl_easy_setopt (e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
              && curl_easy_setopt (e, CURLOPT_MAXREDIRS, (long) redirects) == CURLE_OK
              && curl_easy_setopt (e, CURLOPT_FOLLOWLOCATION, redirects > 0 ? 1L : 0L) == CURLE_OK
              && curl_easy_setopt (e, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK;

    #if LIBCURL_VERSION_NUM >= 0x075700
    // Removing or cleaning up a transfer otherwise waits for a name lookup in progress, which a name
    // server that never answers (a laptop that lost its network) holds for many seconds: a stop would
    // wait for it. With this, libcurl leaves the lookup to end on its own thread. A libcurl older than
    // the header refuses the option, and then waits as before.
    if (ok)
        curl_easy_setopt (e, CURLOPT_QUICK_EXIT, 1L);
    #endif

    // Connecting may take the time-out; after that, a transfer slower than 100 bytes a second for as
    // long is given up.
    if (ok && timeoutMs > 0)
    {
        const auto seconds = ((long) timeoutMs + 999) / 1000;
        ok = curl_easy_setopt (e, CURLOPT_CONNECTTIMEOUT, seconds) == CURLE_OK
             && curl_easy_setopt (e, CURLOPT_LOW_SPEED_LIMIT, 100L) == CURLE_OK
             && curl_easy_setopt (e, CURLOPT_LOW_SPEED_TIME, seconds) == CURLE_OK;
    }

    for (const auto& line : juce::StringArray::fromLines (requestHeaders))
    {
        if (! ok || line.isEmpty())
            continue;

        auto* list = curl_slist_append (headerList, line.toRawUTF8());
        ok = list != nullptr;
        headerList = ok ? list : headerList;
    }

    if (ok && headerList != nullptr)
        ok = curl_easy_setopt (e, CURLOPT_HTTPHEADER, headerList) == CURLE_OK;

    return ok;
}

bool CurlStream::connect (juce::WebInputStream::Listener* listener)
{
    jassert (listener == nullptr);
    juce::ignoreUnused (listener);

    if (failed || cancelled.load())
        return false;

    if (! setOptions() || curl_multi_add_handle (multiOf (multi), easyOf (easy)) != CURLM_OK)
    {
        failed = true;
        return false;
    }

    added = true;

    while (! finished && bufferStart == buffer.size())
        if (! step())
            return false;

    long code = 0;

    if (curl_easy_getinfo (easyOf (easy), CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
        statusCode = (int) code;

    return true;
}

int CurlStream::read (void* destination, int bytes)
{
    auto* out = static_cast<char*> (destination);
    int done = 0;

    while (done < bytes)
    {
        if (bufferStart == buffer.size())
        {
            if (finished || ! step())
                break;

            continue;
        }

        const auto n = std::min ((size_t) (bytes - done), buffer.size() - bufferStart);
        std::memcpy (out + done, buffer.data() + bufferStart, n);
        bufferStart += n;
        done += (int) n;

        if (bufferStart == buffer.size())
        {
            buffer.clear();
            bufferStart = 0;
        }
    }

    return done;
}

bool CurlStream::step()
{
    if (failed || cancelled.load())
        return false;

    auto* m = multiOf (multi);
    int running = 0;

    if (curl_multi_perform (m, &running) != CURLM_OK)
    {
        failed = true;
        return false;
    }

    if (running == 0)
    {
        collectResult();
        return true;
    }

    // Nothing arrived yet: wait for the network, libcurl's next timer or `cancel`, whichever is first.
    if (bufferStart == buffer.size())
    {
        int ready = 0;

        if (curl_multi_poll (m, nullptr, 0, longestWaitMs, &ready) != CURLM_OK)
        {
            failed = true;
            return false;
        }
    }

    return ! cancelled.load();
}

void CurlStream::collectResult()
{
    int left = 0;

    while (auto* message = curl_multi_info_read (multiOf (multi), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easyOf (easy))
            result = (int) message->data.result;

    finished = true;
}

size_t CurlStream::write (char* data, size_t size, size_t count, void* stream)
{
    auto& buffer = static_cast<CurlStream*> (stream)->buffer;
    buffer.insert (buffer.end(), data, data + size * count);
    return size * count;
}
} // namespace orvane::update

#endif
