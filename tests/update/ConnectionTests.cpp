/*
 * Runs Connection's get and download against a loopback server whose replies the tests mostly
 * script with a lambda from request path to reply. A failure comes back as text in the result's
 * error, beside the status, body or sha256, so the tests compare exact messages. The tests that
 * cancel mid-request start the blocking call on another thread, wait until the server or the
 * stalled lookup has seen it, then cancel from the test's own thread and limit how long the result
 * may take. The download tests share a fixture with a fresh folder, so they can check the disk as
 * well as the result.
 */
#include "AsOrdinaryUser.h"
#include "Connection.h"
#include "support/LoopbackServer.h"
#include "support/ProxySetting.h"
#include "support/StalledLookup.h"

#include <gtest/gtest.h>

#include <future>
#include <juce_cryptography/juce_cryptography.h>
#include <optional>
#include <sys/stat.h>

using orvane::update::Connection;

namespace
{
// 1 MiB, the size limit these tests pass to get. A body of exactly 1048576 bytes is accepted and
// one of 1048577 is refused.
constexpr int listCap = 1048576;
const juce::String noAnswer ("no answer from the update server (are you online?)");

// Sets only the status and body. Tests that need a false length, a stall or extra headers change
// those fields on the returned reply.
LoopbackServer::Reply replyOf (const juce::MemoryBlock& body, int status = 200)
{
    LoopbackServer::Reply r;
    r.status = status;
    if (! body.isEmpty()) // the framework's copy of an empty block hands memcpy a null pointer
        r.body = body;
    return r;
}

/** A download target in a fresh folder, removed afterwards. */
class DownloadTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This only picks an unused name in the temp directory. Nothing exists there until
        // createDirectory below makes it a folder.
        folder = juce::File::createTempFile ("download");
        ASSERT_TRUE (folder.createDirectory());
    }

    // Runs even when a test stops at a failed ASSERT, so files left by a half-finished download go
    // too.
    void TearDown() override { folder.deleteRecursively(); }

    // Nothing exists at this path at first: a download creates it, or a test plants something
    // there beforehand.
    juce::File target() const { return folder.getChildFile ("Keelmark-1.1.0-linux-x64.tar.gz"); }

    juce::File folder;
};

TEST (ConnectionGet, ReportsStatusesAndFollowsNoRedirect)
{
    LoopbackServer server ([] (const juce::String& path)
        {
            if (path == "/moved")
            {
                // The redirect points at a path that would succeed. If it were followed, the
                // result would be status 200 with 10 bytes and the server would count a fourth
                // request.
                auto r = replyOf ({}, 302);
                r.extraHeaders = "Location: /list\r\n";
                return r;
            }
            return replyOf (LoopbackServer::pattern (10), path == "/list" ? 200 : 404); });
    ASSERT_NE (server.port(), 0);

    struct Case
    {
        const char* path;
        int status;
        juce::String error;
    };

    for (const auto& c : std::vector<Case> { { "/missing", 404, "the update server answered 404" },
             { "/moved", 302, "the update server answered 302" },
             { "/list", 200, {} } })
    {
        SCOPED_TRACE (c.path);
        Connection connection;
        const auto got = connection.get (server.url (c.path), listCap);
        EXPECT_EQ (got.status, c.status);
        EXPECT_EQ (got.error, c.error);
        // The server sends the same 10 bytes with the 404 as with the 200, so this also checks
        // that the body of an error reply is dropped and not handed to the caller.
        EXPECT_EQ (got.body.getSize(), c.error.isEmpty() ? 10u : 0u);
    }

    // The redirect was answered, never followed (a followed one would also have given 200 above).
    ASSERT_TRUE (server.waitForRequests (3));
    EXPECT_EQ (server.requests(), 3);
}

TEST (ConnectionGet, TakesExactlyTheCapAndNotOneByteMore)
{
    // Sends 1048576 bytes for /cap and 1048577 for any other path, so the two requests fall on
    // either side of the limit by a single byte.
    LoopbackServer server ([] (const juce::String& path)
        { return replyOf (LoopbackServer::pattern (path == "/cap" ? listCap : listCap + 1)); });

    Connection atCap;
    const auto got = atCap.get (server.url ("/cap"), listCap);
    EXPECT_EQ (got.error, juce::String());
    EXPECT_EQ (got.body, LoopbackServer::pattern (listCap));

    Connection over;
    const auto refused = over.get (server.url ("/over"), listCap);
    EXPECT_EQ (refused.error, "the reply was too large");
    // The bytes that did fit under the limit are not returned: a refused reply has no partial
    // body.
    EXPECT_EQ (refused.body.getSize(), 0u);
}

TEST (ConnectionGet, AReplyCutShortIsANetworkFailure)
{
    LoopbackServer server ([] (const juce::String&)
        {
            auto r = replyOf (LoopbackServer::pattern (500));
            // Announces 1000 bytes but sends 500, so the client can tell from the length that the
            // reply ended early. The 200 status alone would look like success.
            r.announcedLength = 1000;
            return r; });

    // A network failure, never a body handed on to fail its checks later.
    Connection connection;
    const auto got = connection.get (server.url ("/list"), listCap);
    EXPECT_EQ (got.error, "the update server's reply stopped part way");
    EXPECT_EQ (got.body.getSize(), 0u);
}

TEST (ConnectionGet, NoServerMeansNoAnswer)
{
    int port = 0;
    {
        // Exists only until the end of this block. Its port was really in use a moment ago, but
        // nothing listens on it when the request below is made.
        LoopbackServer closed ([] (const juce::String&)
            { return LoopbackServer::Reply(); });
        port = closed.port();
    }

    Connection connection;
    const auto got = connection.get ("http://127.0.0.1:" + juce::String (port) + "/list", listCap);
    // Status 0 means that no HTTP reply arrived, which keeps this case apart from a server that
    // answered with an error status.
    EXPECT_EQ (got.status, 0);
    EXPECT_EQ (got.error, noAnswer);
}

TEST (ConnectionCancel, BeforeConnectingSendsNothing)
{
    LoopbackServer server ([] (const juce::String&)
        { return replyOf (LoopbackServer::pattern (10)); });

    Connection connection;
    // Cancelling before get is remembered: the later call gives up without connecting, and does
    // not clear the flag and start afresh.
    connection.cancel();
    const auto got = connection.get (server.url ("/list"), listCap);
    EXPECT_EQ (got.error, "cancelled");
    EXPECT_EQ (got.status, 0);

    // Any connection the cancelled request made came first; once a later request has its answer,
    // the server has accepted every earlier one.
    Connection later;
    // Needs a Connection of its own, because the first one is already cancelled and would refuse
    // this request too.
    ASSERT_EQ (later.get (server.url ("/list"), listCap).status, 200);
    // The one connection is the one made by `later`. A second would mean that the cancelled
    // request had reached the server.
    EXPECT_EQ (server.connections(), 1);
}

TEST (ConnectionCancel, DuringAStalledReadReturnsPromptly)
{
    LoopbackServer server ([] (const juce::String&)
        {
            auto r = replyOf (LoopbackServer::pattern (100));
            // Sends 100 of 100000 announced bytes and then stalls, so the client is left in the
            // middle of reading a body when the cancel comes.
            r.announcedLength = 100000;
            r.stall = true;
            return r; });

    for (const auto kind : { "get", "download" })
    {
        SCOPED_TRACE (kind);
        const auto folder = juce::File::createTempFile ("stall");
        ASSERT_TRUE (folder.createDirectory());
        // Both kinds use the same server and its count keeps growing, so the wait below is for one
        // request more than before, not for a fixed number.
        const auto requestsBefore = server.requests();

        // Declared before `result` on purpose. The destructor of a future from std::async waits
        // for its thread, so on an early return the request ends before the Connection it uses is
        // destroyed.
        Connection connection;
        auto result = std::async (std::launch::async, [&]
            { return juce::String (kind) == "get"
                         ? connection.get (server.url ("/slow"), listCap)
                         : connection.download (server.url ("/slow"), folder.getChildFile ("f"), 100000, {}); });

        // Cancelling before the request has arrived could end it before it connects, which would
        // test a different path from the stalled read.
        ASSERT_TRUE (server.waitForRequests (requestsBefore + 1));
        connection.cancel();

        // Well inside the 20 s the network layer would wait before giving up by itself.
        ASSERT_EQ (result.wait_for (std::chrono::seconds (15)), std::future_status::ready);
        EXPECT_EQ (result.get().error, "cancelled");
        folder.deleteRecursively();
    }
}

TEST (ConnectionCancel, WhileWaitingForAServerThatNeverAnswersReturnsPromptly)
{
    // Accepts every connection and never sends a byte: a hung server, or a silent proxy.
    LoopbackServer silent ({});
    ASSERT_NE (silent.port(), 0);
    const auto silentAddress = "127.0.0.1:" + juce::String (silent.port());

    struct Case
    {
        const char* name;
        juce::String url;
        bool throughProxy;
    };

    // The host in the proxy cases does not have to exist. Those requests go to the silent server
    // as their proxy, and the wait for it to see them confirms that they got there.
    const std::vector<Case> cases {
        { "http, the request unanswered", "http://" + silentAddress + "/list", false },
        { "https, the TLS handshake unanswered", "https://" + silentAddress + "/list", false },
        { "https through the proxy, its CONNECT unanswered", "https://updates.example.com/list", true },
        { "http through the proxy, the request unanswered", "http://updates.example.com/list", true },
    };

    for (const auto& c : cases)
    {
        for (const auto kind : { "get", "download" })
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + kind);
            const auto folder = juce::File::createTempFile ("silent");
            ASSERT_TRUE (folder.createDirectory());
            // Left empty for the direct cases, so no ProxySetting is made for them. Being declared
            // before the Connection and the future, it also outlives the request that depends on
            // it.
            std::optional<ProxySetting> proxy;
            if (c.throughProxy)
                proxy.emplace ("http://" + silentAddress);

            // Four cases of two kinds make eight runs against one server, so both counts are read
            // before each run and compared with one more afterwards.
            const auto seen = silent.requests();
            const auto hungUp = silent.hangUps();
            Connection connection;
            auto result = std::async (std::launch::async, [&]
                { return juce::String (kind) == "get"
                             ? connection.get (c.url, listCap)
                             : connection.download (c.url, folder.getChildFile ("f"), 1000, {}); });

            ASSERT_TRUE (silent.waitForRequests (seen + 1));
            // Lets the request settle into its wait for the answer: a cancel that came while it was
            // still setting out would not show whether that wait can be woken.
            juce::Thread::sleep (500);
            connection.cancel();

            // Well inside the 20 s the network layer waits for a connection before giving up by itself.
            ASSERT_EQ (result.wait_for (std::chrono::seconds (5)), std::future_status::ready);
            EXPECT_EQ (result.get().error, "cancelled");
            // A prompt "cancelled" is not enough: the server must also see the client close, or
            // each cancelled request would leave a socket behind.
            EXPECT_TRUE (silent.waitForHangUps (hungUp + 1)) << "the connection was left open";
            folder.deleteRecursively();
        }
    }
}

TEST (ConnectionCancel, DuringANameLookupThatNeverAnswersReturnsPromptly)
{
    struct Case
    {
        const char* name;
        juce::String url;
        juce::String proxy;
    };

    const auto stalledHost = juce::String ("updates.") + StalledLookup::domain;
    const std::vector<Case> cases {
        { "the server's name", "https://" + stalledHost + "/list", {} },
        { "the proxy's name", "https://updates.example.com/list", "http://proxy." + juce::String (StalledLookup::domain) + ":3128" },
    };

    for (const auto& c : cases)
    {
        for (const auto kind : { "get", "download" })
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + kind);
            const auto folder = juce::File::createTempFile ("lookup");
            ASSERT_TRUE (folder.createDirectory());
            // Without a proxy of the test's, one set in the environment would be looked up instead.
            ProxySetting proxy (c.proxy);

            Connection connection;
            // Made before the lookup is held, so that on a failure the held lookup is let go before
            // the request is waited for.
            std::future<Connection::Got> result;
            const StalledLookup lookup;
            // The count is shared by all the runs, so it is read before the request starts. The
            // wait below then cannot be satisfied by an earlier run's lookup.
            const auto seen = StalledLookup::started();

            result = std::async (std::launch::async, [&]
                { return juce::String (kind) == "get"
                             ? connection.get (c.url, listCap)
                             : connection.download (c.url, folder.getChildFile ("f"), 1000, {}); });

            ASSERT_TRUE (StalledLookup::waitForLookups (seen + 1));
            connection.cancel();

            // The lookup is still held: the request must not wait for it, however long it takes.
            ASSERT_EQ (result.wait_for (std::chrono::seconds (10)), std::future_status::ready);
            EXPECT_EQ (result.get().error, "cancelled");
            // Shows that the request returned while its lookup was still blocked, and not because
            // the lookup had ended.
            EXPECT_EQ (StalledLookup::held(), 1);
            folder.deleteRecursively();
        }
    }
}

TEST_F (DownloadTarget, WritesAndHashesExactlyTheListedSize)
{
    const auto body = LoopbackServer::pattern (300000);
    LoopbackServer server ([&] (const juce::String&)
        { return replyOf (body); });

    std::vector<juce::int64> counts;
    Connection connection;
    // The callback gets the running total of bytes, not the size of the latest chunk, and
    // returning true lets the download go on.
    const auto got = connection.download (server.url ("/k.tar.gz"), target(), (juce::int64) body.getSize(), [&] (juce::int64 n)
        {
            counts.push_back (n);
            return true; });

    EXPECT_EQ (got.error, juce::String());
    EXPECT_EQ (got.status, 200);
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE (counts.empty());
    EXPECT_EQ (counts.back(), (juce::int64) body.getSize());
    EXPECT_TRUE (std::is_sorted (counts.begin(), counts.end()));

    juce::MemoryBlock written;
    ASSERT_TRUE (target().loadFileAsData (written));
    EXPECT_EQ (written, body);
    // The hash is expected as lower-case hex, so a caller comparing it as text has to use the same
    // case.
    EXPECT_EQ (got.sha256, juce::SHA256 (body).toHexString().toLowerCase());
}

TEST_F (DownloadTarget, RefusesRepliesOfTheWrongSize)
{
    struct Case
    {
        const char* name;
        // What the caller expects, as against `sent`, what the server really delivers, and
        // `announced`, the length it claims. With 5000 listed, 4999 sent bytes count as stopped
        // part way and 5001 as too large.
        juce::int64 listed;
        size_t sent;
        juce::int64 announced;
        juce::String error;
    };

    const std::vector<Case> cases {
        { "one byte short", 5000, 4999, -1, "the download stopped part way (4999 of 5000 bytes)" },
        { "cut by the network at once", 5000, 2000, 5000, "the download stopped part way (2000 of 5000 bytes)" },
        { "cut by the network after many chunks", 400000, 300000, 400000, "the download stopped part way (300000 of 400000 bytes)" },
        { "one byte long", 5000, 5001, -1, "the download is larger than the update list says" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopbackServer server ([&] (const juce::String&)
            {
                auto r = replyOf (LoopbackServer::pattern (c.sent));
                r.announcedLength = c.announced;
                return r; });

        Connection connection;
        // The same target serves every case, so a download may find what the previous one left
        // there.
        const auto got = connection.download (server.url ("/k"), target(), c.listed, {});
        EXPECT_EQ (got.error, c.error);
        // A failed download gives no hash, so the digest of a partial file cannot be mistaken for
        // a result.
        EXPECT_TRUE (got.sha256.isEmpty());
        // Never more than the listed size on disk.
        EXPECT_LE (target().getSize(), c.listed);
    }
}

TEST_F (DownloadTarget, AProgressCallbackCanCancel)
{
    LoopbackServer server ([] (const juce::String&)
        { return replyOf (LoopbackServer::pattern (400000)); });

    Connection connection;
    // Returning false from the callback ends the download with the same error as cancel(), and
    // leaves the Connection marked as cancelled.
    const auto got = connection.download (server.url ("/k"), target(), 400000, [] (juce::int64)
        { return false; });
    EXPECT_EQ (got.error, "cancelled");
    EXPECT_TRUE (connection.isCancelled());
}

TEST_F (DownloadTarget, ReportsAMissingOrUnusableFolder)
{
    LoopbackServer server ([] (const juce::String&)
        { return replyOf (LoopbackServer::pattern (10)); });

    const auto missing = folder.getChildFile ("missing");
    const auto notAFolder = folder.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    for (const auto& parent : { missing, notAFolder })
    {
        SCOPED_TRACE (parent.getFullPathName());
        Connection connection;
        const auto got = connection.download (server.url ("/k"), parent.getChildFile ("k.tar.gz"), 10, {});
        // The message names the folder and not the file, which is the part the user can do
        // something about.
        EXPECT_EQ (got.error, "could not write to " + parent.getFullPathName());
    }

    // The download must not create a missing parent folder, nor replace a plain file that stands
    // where the folder should be.
    EXPECT_FALSE (missing.exists());
    EXPECT_EQ (notAFolder.loadFileAsString(), "x");
}

TEST_F (DownloadTarget, ReportsAFolderTheUserCannotWriteTo)
{
    LoopbackServer server ([] (const juce::String&)
        { return replyOf (LoopbackServer::pattern (10)); });

    const auto locked = folder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory());
    // Mode 0555 lets anyone list and enter the folder but gives nobody permission to create a file
    // in it.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    // The outer folder has to be open to other users, or the ordinary user could fail there and
    // never reach the locked folder.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);

    // Root is not stopped by a missing write permission, so the download has to run as an ordinary
    // user for the mode to matter.
    EXPECT_EQ (checkAsOrdinaryUser ([&]
                   {
                       Connection connection;
                       const auto got = connection.download (server.url ("/k"), locked.getChildFile ("k.tar.gz"), 10, {});
                       return got.error == "could not write to " + locked.getFullPathName(); }),
        0);
    EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (DownloadTarget, ReplacesAFileOrLinkInItsPlaceWithoutWritingThroughIt)
{
    const auto body = LoopbackServer::pattern (1000);
    LoopbackServer server ([&] (const juce::String&)
        { return replyOf (body); });

    const auto elsewhere = folder.getChildFile ("elsewhere.txt");
    ASSERT_TRUE (elsewhere.replaceWithText ("not yours"));

    for (const auto planted : { "file", "link" })
    {
        SCOPED_TRACE (planted);
        // Clears what the previous round downloaded. In the first round there is nothing to
        // delete, so the result is not checked.
        target().deleteFile();

        // In the link case the link is made at target() and points to elsewhere.txt, so a download
        // that simply opened its target for writing would overwrite that other file.
        if (juce::String (planted) == "file")
            ASSERT_TRUE (target().replaceWithText ("an old download, longer than the new one will be"));
        else
            ASSERT_TRUE (elsewhere.createSymbolicLink (target(), true));

        Connection connection;
        const auto got = connection.download (server.url ("/k"), target(), 1000, {});
        EXPECT_EQ (got.error, juce::String());
        // The link itself must have been replaced by a real file. Reading the right bytes back
        // would not show this, since a read follows the link.
        EXPECT_FALSE (target().isSymbolicLink());

        juce::MemoryBlock written;
        ASSERT_TRUE (target().loadFileAsData (written));
        EXPECT_EQ (written, body);
        EXPECT_EQ (elsewhere.loadFileAsString(), "not yours");
    }
}
} // namespace
