/*
 * Answers loopback HTTP connections with one accepting thread and a further thread per connection.
 * The acceptor hands each accepted descriptor to `serve`, which reads the request head, asks the
 * handler for a reply, sends it and, for a stalling reply, keeps the connection open; without a
 * handler, `holdSilently` takes over instead. Request and hang-up counts are raised under the
 * mutex and announced through one condition variable, which both waiting methods sleep on. The
 * polling loops wake at least every 50 ms to see whether the destructor has asked them to stop.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool sendAll (int socket, const void* data, size_t size)
{
    const auto* p = static_cast<const char*> (data);

    while (size > 0)
    {
        // `send` may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return; without it, SIGPIPE would by default end the
        // whole test process.
        const auto n = ::send (socket, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= (size_t) n;
    }

    return true;
}
} // namespace

LoopbackServer::LoopbackServer (Handler handlerToUse)
    : handler (std::move (handlerToUse))
{
    listenSocket = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which `getsockname` reads back below, so servers in
    // parallel test processes don't collide.
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    // On failure the port stays 0 and no thread starts, which is why the destructor asks whether
    // the acceptor is joinable.
    if (listenSocket < 0 || ::bind (listenSocket, (sockaddr*) &address, sizeof (address)) != 0
        || ::listen (listenSocket, 16) != 0 || ::getsockname (listenSocket, (sockaddr*) &address, &length) != 0)
        return;

    listenPort = ntohs (address.sin_port);
    acceptor = std::thread ([this]
        { acceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    stopping = true;

    // The acceptor goes first because it alone adds workers: once it has ended, the vector can be
    // walked without the mutex. Holding the mutex while joining would deadlock with a worker about
    // to count something.
    if (acceptor.joinable())
        acceptor.join();

    for (auto& w : workers)
        w.join();

    if (listenSocket >= 0)
        ::close (listenSocket);
}

juce::String LoopbackServer::url (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (listenPort) + path;
}

bool LoopbackServer::waitForRequests (int count, int timeoutMs)
{
    std::unique_lock<std::mutex> l (mutex);
    // The counts change under this same mutex, so no increment can slip in between the check and
    // the sleep. Returns false if the count is still short at the timeout.
    return answered.wait_for (l, std::chrono::milliseconds (timeoutMs), [&]
        { return requestCount.load() >= count; });
}

void LoopbackServer::countHangUp()
{
    {
        const std::lock_guard<std::mutex> l (mutex);
        ++hangUpCount;
    }
    answered.notify_all();
}

bool LoopbackServer::waitForHangUps (int count, int timeoutMs)
{
    std::unique_lock<std::mutex> l (mutex);
    return answered.wait_for (l, std::chrono::milliseconds (timeoutMs), [&]
        { return hangUpCount.load() >= count; });
}

juce::MemoryBlock LoopbackServer::pattern (size_t size)
{
    juce::MemoryBlock b (size);
    // Steps of 7 through 26 letters visit every letter before repeating: "ahovc" comes first, and
    // byte 26 is "a" again.
    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (b.getData())[i] = (char) ('a' + (i * 7) % 26);
    return b;
}

void LoopbackServer::acceptLoop()
{
    while (! stopping)
    {
        pollfd p { listenSocket, POLLIN, 0 };

        if (::poll (&p, 1, 50) <= 0)
            continue;

        const auto s = ::accept4 (listenSocket, nullptr, nullptr, SOCK_CLOEXEC);

        if (s >= 0)
        {
            // Counted before the worker starts, so a client that has its answer is already
            // included.
            ++connectionCount;
            const std::lock_guard<std::mutex> l (mutex);
            workers.emplace_back ([this, s]
                { serve (s); });
        }
    }
}

void LoopbackServer::serve (int socket)
{
    if (! handler)
    {
        holdSilently (socket);
        return;
    }

    // Read the request head; bounded so that a silent client cannot hold the server.
    std::string request;
    char buffer[4096];

    // Only silent polls add to `waited`, so 200 of them in a row or in total end the wait. The
    // handler is called even after a timeout, hang-up or stop, with an empty path if nothing
    // arrived.
    for (int waited = 0; request.find ("\r\n\r\n") == std::string::npos && waited < 10000 && ! stopping;)
    {
        pollfd p { socket, POLLIN, 0 };

        if (::poll (&p, 1, 50) <= 0)
        {
            waited += 50;
            continue;
        }

        const auto n = ::recv (socket, buffer, sizeof (buffer), 0);
        if (n <= 0)
            break;
        request.append (buffer, (size_t) n);
    }

    const auto line = juce::String (request).upToFirstOccurrenceOf ("\r\n", false, false);
    // "GET /a HTTP/1.1" gives "/a".
    const auto path = line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    // Runs on this connection's thread, so a handler may be called by several threads at once and
    // must guard what it shares.
    const auto reply = handler (path);

    const auto length = reply.announcedLength >= 0 ? reply.announcedLength : (juce::int64) reply.body.getSize();
    const auto head = "HTTP/1.1 " + juce::String (reply.status) + " Status\r\nContent-Length: " + juce::String (length)
                      + "\r\nConnection: close\r\n" + reply.extraHeaders + "\r\n";

    sendAll (socket, head.toRawUTF8(), head.getNumBytesAsUTF8());
    sendAll (socket, reply.body.getData(), reply.body.getSize());

    {
        // Counted after the body and before any stall, so a test can wait for a stalled reply to
        // be under way.
        const std::lock_guard<std::mutex> l (mutex);
        ++requestCount;
    }
    answered.notify_all();

    // Held open at most a minute, so a test that forgets to cancel still ends. A client that hangs up
    // first is counted: that tells a stopped download from one left to run out.
    size_t dripped = 0;

    for (int waited = 0; reply.stall && ! stopping && waited < 60000; waited += 50)
    {
        if (dripped < reply.drip.getSize())
        {
            // 32 bytes a round is about 640 bytes a second. The last piece may be shorter, and
            // once the drip is used up the connection just stays open.
            const auto n = std::min<size_t> (dripSize, reply.drip.getSize() - dripped);

            if (! sendAll (socket, static_cast<const char*> (reply.drip.getData()) + dripped, n))
            {
                countHangUp();
                break;
            }

            dripped += n;
        }

        pollfd p { socket, POLLIN, 0 };

        if (::poll (&p, 1, 50) <= 0)
            continue;

        char scrap[512];

        // Readable with nothing to read means the client closed or reset the connection. Extra
        // bytes it sends are dropped.
        if (::recv (socket, scrap, sizeof (scrap), 0) <= 0)
        {
            countHangUp();
            break;
        }
    }

    ::shutdown (socket, SHUT_RDWR);
    ::close (socket);
}

void LoopbackServer::holdSilently (int socket)
{
    // Whatever the client sends (a request, a proxy's CONNECT, a TLS hello) is read and dropped; the
    // first bytes count as its request. Held at most a minute, as a stalled reply is.
    auto seen = false;

    // Unlike in a stalled reply, only silent rounds count towards the minute here.
    for (int waited = 0; ! stopping && waited < 60000;)
    {
        pollfd p { socket, POLLIN, 0 };

        if (::poll (&p, 1, 50) <= 0)
        {
            waited += 50;
            continue;
        }

        char scrap[4096];

        if (::recv (socket, scrap, sizeof (scrap), 0) <= 0)
        {
            countHangUp();
            break;
        }

        if (! seen)
        {
            seen = true;
            {
                const std::lock_guard<std::mutex> l (mutex);
                ++requestCount;
            }
            answered.notify_all();
        }
    }

    ::shutdown (socket, SHUT_RDWR);
    ::close (socket);
}
