#include "Connection.h"
#include "TrustedCertificates.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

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

    // Refused as it stands; trusted, the same server answers the same request, so the refusal was
    // the certificate's and not a server the client could not reach or talk to.
    struct Case
    {
        const char* host;
        bool trusted;
        int status;
        juce::String error;
    };

    const std::vector<Case> cases {
        { "localhost", false, 0, "no answer from the update server (are you online?)" },
        { "127.0.0.1", false, 0, "no answer from the update server (are you online?)" },
        { "localhost", true, 200, {} },
        { "127.0.0.1", true, 200, {} },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.host) + (k.trusted ? ", trusted" : ""));
        std::optional<TrustedCertificates> trust;
        if (k.trusted)
            trust.emplace (juce::File (cert));

        orvane::update::Connection connection;
        const auto got = connection.get ("https://" + juce::String (k.host) + ":" + juce::String (port) + "/updates/manifest.json", 1048576);
        EXPECT_EQ (got.status, k.status);
        EXPECT_EQ (got.error, k.error);
        // The status page the test server writes for every request.
        EXPECT_EQ (got.body.toString().contains ("s_server"), k.trusted) << got.body.toString().substring (0, 200);
    }

    EXPECT_TRUE (server.isRunning());
    server.kill();
    folder.deleteRecursively();
}
} // namespace
