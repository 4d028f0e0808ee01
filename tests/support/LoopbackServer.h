#pragma once

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, answering each request with what the
// test's handler says: any status and headers, a body cut short or announced longer than it is, or a
// reply that stalls until the server stops or the client hangs up. One connection per request
// (Connection: close). Made without a handler, it stands for a server or proxy that accepts every
// connection and never answers.

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LoopbackServer
{
public:
    struct Reply
    {
        int status = 200;
        juce::String extraHeaders; // each line ending "\r\n"
        juce::MemoryBlock body;
        juce::int64 announcedLength = -1; // Content-Length; -1 announces the body's own size
        bool stall = false; // after the body, keep the connection open until the server stops
        juce::MemoryBlock drip; // while stalling, sent dripSize bytes every 50 ms: too slow to finish,
            // too fast for the client to give up on a silent server
    };

    using Handler = std::function<Reply (const juce::String& path)>;

    /** Bytes of a reply's drip sent at a time. */
    static constexpr size_t dripSize = 32;

    /** Answers with `handlerToUse`; with an empty one, accepts, reads whatever comes and never sends
        a byte, until the client hangs up or the server stops. */
    explicit LoopbackServer (Handler handlerToUse);
    ~LoopbackServer();

    /** The port it listens on, 0 when it could not start. */
    int port() const noexcept { return listenPort; }

    /** "http://127.0.0.1:PORT" + path. */
    juce::String url (const juce::String& path) const;

    /** Requests seen so far. */
    int requests() const noexcept { return requestCount.load(); }

    /** Connections accepted so far, in the order the clients made them: once a client that connected
        later has been answered, every earlier connection is counted here. */
    int connections() const noexcept { return connectionCount.load(); }

    /** Waits (at most `timeoutMs`) until at least `count` requests have been answered up to their stall
        (by a server that never answers: until that many clients have sent their first bytes). */
    bool waitForRequests (int count, int timeoutMs = 30000);

    /** Waits (at most `timeoutMs`) until the clients of at least `count` stalled replies have hung up
        while the server still held them open. */
    bool waitForHangUps (int count, int timeoutMs = 30000);

    /** Stalled replies whose client hung up while the server held them open. */
    int hangUps() const noexcept { return hangUpCount.load(); }

    /** A reply of `size` bytes of a repeating pattern. */
    static juce::MemoryBlock pattern (size_t size);

private:
    void acceptLoop();
    void serve (int socket);
    void holdSilently (int socket);
    void countHangUp();

    Handler handler;
    int listenSocket = -1;
    int listenPort = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requestCount { 0 };
    std::atomic<int> connectionCount { 0 };
    std::atomic<int> hangUpCount { 0 };
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::thread> workers;
    std::thread acceptor;
};
