#include "Connection.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
/** Runs a program to its end; true when it exited with 0. */
bool runToEnd (const juce::StringArray& args)
{
    juce::ChildProcess p;
    return p.start (args, 0) && p.waitForProcessToFinish (60000) && p.getExitCode() == 0;
}

TEST (ConnectionTls, RefusesACertificateNobodyVouchesFor)
{
    const auto folder = juce::File::createTempFile ("tls");
    ASSERT_TRUE (folder.createDirectory());
    const auto cert = folder.getChildFile ("cert.pem").getFullPathName();
    const auto key = folder.getChildFile ("key.pem").getFullPathName();

    // Valid in every respect but its issuer: right name, right address, in date.
    ASSERT_TRUE (runToEnd ({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1" }));

    juce::ChildProcess server;
    ASSERT_TRUE (server.start (juce::StringArray { "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert, "-key", key, "-www" },
        juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    // It prints the port it took once it listens. Read on the side, so a server that never says
    // anything is stopped instead of holding the test.
    juce::String output;
    auto portFound = std::async (std::launch::async, [&]
        {
            const juce::String marker ("ACCEPT 127.0.0.1:");
            while (server.isRunning())
            {
                // One byte at a time: a larger read waits until that many bytes have come.
                char c = 0;
                if (server.readProcessOutput (&c, 1) != 1)
                    break;
                output += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
                if (output.fromFirstOccurrenceOf (marker, false, false).containsChar ('\n'))
                    return output.fromFirstOccurrenceOf (marker, false, false).getIntValue();
            }
            return 0; });

    if (portFound.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
        server.kill();

    const auto port = portFound.get();
    ASSERT_NE (port, 0) << output;

    for (const auto& host : { juce::String ("localhost"), juce::String ("127.0.0.1") })
    {
        SCOPED_TRACE (host);
        orvane::update::Connection connection;
        const auto got = connection.get ("https://" + host + ":" + juce::String (port) + "/updates/manifest.json", 1048576);
        EXPECT_EQ (got.status, 0);
        EXPECT_EQ (got.error, "no answer from the update server (are you online?)");
        EXPECT_EQ (got.body.getSize(), 0u);
    }

    // The refusal was the client's: the server is still there to answer.
    EXPECT_TRUE (server.isRunning());
    server.kill();
    folder.deleteRecursively();
}
} // namespace
