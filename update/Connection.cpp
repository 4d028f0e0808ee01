#include "Connection.h"

#include "ExclusiveFile.h"
#include "Sodium.h"

namespace orvane::update
{
namespace
{
    const juce::String cancelledText ("cancelled");
    const juce::String noAnswerText ("no answer from the update server (are you online?)");
} // namespace

void Connection::cancel()
{
    cancelled.exchange (true);

    const juce::ScopedLock sl (lock);
    if (stream != nullptr)
        stream->cancel();
}

void Connection::closeStream()
{
    std::unique_ptr<Stream> closing;

    {
        const juce::ScopedLock sl (lock);
        closing = std::move (stream);
    }

    // Ended outside the lock: a canceller (the message thread) waiting for the lock must never wait
    // for the network library's own tidying up. Once out of `stream`, no canceller reaches it.
    closing.reset();
}

bool Connection::open (const juce::String& url, const juce::String& headers, Got& got)
{
    if (cancelled.load())
    {
        got.error = cancelledText;
        return false;
    }

    Stream* s = nullptr;

    {
        const juce::ScopedLock sl (lock);
        stream = std::make_unique<Stream> (juce::URL (url), false);
        stream->withConnectionTimeout (connectTimeoutMs).withNumRedirectsToFollow (0);

        if (headers.isNotEmpty())
            stream->withExtraHeaders (headers);

        // A cancel that came after the test above but before the stream existed.
        if (cancelled.load())
            stream->cancel();

        s = stream.get();
    }

    // Only this thread deletes the stream, so it stays valid outside the lock.
    if (s->connect (nullptr))
    {
        got.status = s->getStatusCode();

        // A reply that began with 200 and then broke off is read to its end and reported as cut short
        // by the reader, whether the break came before or after connecting returned.
        if (cancelled.load())
            got.error = cancelledText;
        else if (s->isError() && got.status != 200)
            got.error = noAnswerText;
        else if (got.status != 200)
            got.error = "the update server answered " + juce::String (got.status);
    }
    else
    {
        got.status = 0;
        got.error = cancelled.load() ? cancelledText : noAnswerText;
    }

    if (got.error.isNotEmpty())
    {
        closeStream();
        return false;
    }

    return true;
}

Connection::Got Connection::get (const juce::String& url, int maxBytes)
{
    Got got;

    if (! open (url, "Cache-Control: no-cache\r\n", got))
        return got;

    constexpr int chunk = 16384;
    juce::HeapBlock<char> buffer (chunk);

    while (! cancelled.load())
    {
        const auto n = stream->read (buffer.get(), chunk);

        if (n <= 0)
            break;

        got.body.append (buffer.get(), (size_t) n);

        if (got.body.getSize() > (size_t) maxBytes)
        {
            got.error = "the reply was too large";
            break;
        }
    }

    // A reply cut off by the network is a network failure, not a list that fails its checks later.
    const auto cut = got.error.isEmpty() && stream->isError();
    closeStream();

    if (cancelled.load())
        got.error = cancelledText;
    else if (cut)
        got.error = "the update server's reply stopped part way";

    if (got.error.isNotEmpty())
        got.body.reset();

    return got;
}

Connection::Got Connection::download (const juce::String& url,
    const juce::File& file,
    juce::int64 expectedSize,
    const std::function<bool (juce::int64)>& progress)
{
    Got got;

    if (! open (url, {}, got))
        return got;

    ExclusiveFile out (file);

    if (! out.isOpen())
    {
        closeStream();
        got.error = "could not write to " + file.getParentDirectory().getFullPathName();
        return got;
    }

    constexpr int chunk = 65536;
    juce::HeapBlock<char> buffer (chunk);
    sodium::Sha256 hash;
    juce::int64 total = 0;

    while (! cancelled.load())
    {
        const auto n = stream->read (buffer.get(), chunk);

        if (n < 1)
            break;

        total += n;

        if (total > expectedSize)
        {
            got.error = "the download is larger than the update list says";
            break;
        }

        if (! out.write (buffer.get(), (size_t) n))
        {
            got.error = "could not write the download (is the disk full?)";
            break;
        }

        hash.update (buffer.get(), (size_t) n);

        if (progress && ! progress (total))
            cancelled.exchange (true);
    }

    if (! out.flush() && got.error.isEmpty())
        got.error = "could not write the download (is the disk full?)";

    const auto cut = stream->isError();
    closeStream();

    if (cancelled.load())
        got.error = cancelledText;
    else if (got.error.isEmpty() && (total != expectedSize || cut))
        got.error = "the download stopped part way (" + juce::String (total) + " of " + juce::String (expectedSize)
                    + " bytes)";

    if (got.error.isEmpty())
        got.sha256 = hash.finishHex();

    return got;
}
} // namespace orvane::update
