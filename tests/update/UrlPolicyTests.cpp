/*
 * Tests which addresses the updater may contact. The first table gives urlAllowed a fixed host
 * list and varies one part of the address at a time: scheme, host, port, user part or stray
 * characters. The second test goes through UpdateChecker::urlAllowedForManifest, which takes no
 * host list from its caller. In both, a flag admits plain http to the loopback and nothing more.
 */
#include "UpdateChecker.h"
#include "UrlPolicy.h"

#include <gtest/gtest.h>

using namespace orvane::update;

namespace
{
struct UrlCase
{
    const char* url;
    // Whether plain http to this machine is accepted. It does not relax the other rules: http to a
    // listed host stays refused with it set.
    bool allowLocal;
    bool expected;
};

TEST (UrlAllowed, HttpsOnAnAllowedHostOnly)
{
    // The bracketed literal is listed so that the IPv6 rows turn on how the port is read, not on
    // an unknown host. The loopback names are left out, which shows that the local exception does
    // not depend on this list.
    const juce::StringArray hosts { "files.example.com", "[::1]" };

    // Host names match in any case, but the scheme must be lower case. A port may be absent or
    // exactly 443; an empty one is refused. A user part is refused even when the host after it is
    // listed.
    const std::vector<UrlCase> cases {
        { "https://files.example.com/k.tar.gz", false, true },
        { "https://files.example.com", false, true },
        { "https://files.example.com:443/k", false, true },
        { "https://FILES.Example.COM/k", false, true },
        { "https://files.example.com?x=1", false, true },
        { "https://files.example.com#frag", false, true },
        { "https://files.example.com:8443/k", false, false },
        { "https://files.example.com:/k", false, false },
        { "https://files.example.com:44a/k", false, false },
        { "https://other.example.com/k", false, false },
        { "https://files.example.com.evil.test/k", false, false },
        { "https://user@files.example.com/k", false, false },
        { "https://files.example.com@evil.test/k", false, false },
        { "https://files.example.com\\@evil.test/k", false, false },
        { "https://files%2eexample.com/k", false, false },
        { "https://files.example.com/a b", false, false },
        { "https://files.example.com/a\tb", false, false },
        { "https://files.example.com/a\r\nHost: x", false, false },
        { "https:///k", false, false },
        { "https://", false, false },
        { "HTTPS://files.example.com/k", false, false },
        { "http://files.example.com/k", false, false },
        { "http://files.example.com/k", true, false },
        { "ftp://files.example.com/k", false, false },
        { "files.example.com/k", false, false },
        { "", false, false },
        // IPv6 literals: the text after the last colon is the port, so a bracketed literal passes
        // only with an explicit port 443 and a listed host; a bare one never does.
        { "https://[::1]/k", false, false },
        { "https://[::1]:443/k", false, true },
        { "https://[::1]:8443/k", false, false },
        { "https://::1/k", false, false },
        // The loopback over plain http, only when allowed, on any port.
        { "http://127.0.0.1:8080/k", true, true },
        { "http://localhost/k", true, true },
        { "http://LOCALHOST:1/k", true, true },
        { "http://127.0.0.1:8080/k", false, false },
        { "http://127.0.0.2/k", true, false },
        { "http://[::1]:8080/k", true, false },
        { "http://user@127.0.0.1/k", true, false },
        { "https://127.0.0.1/k", true, false },
    };

    for (const auto& c : cases)
    {
        // Some addresses appear twice with different flags, so the trace names the flag as well as
        // the address.
        SCOPED_TRACE (juce::String (c.url) + (c.allowLocal ? " (local allowed)" : ""));
        EXPECT_EQ (urlAllowed (c.url, hosts, c.allowLocal), c.expected);
    }
}

TEST (UrlAllowed, TheListAddressIsCheckedAgainstItsOwnHost)
{
    EXPECT_TRUE (UpdateChecker::urlAllowedForManifest ("https://updates.example.com/updates/manifest.json", false));
    EXPECT_TRUE (UpdateChecker::urlAllowedForManifest ("https://Updates.Example.com:443/updates/manifest.json", false));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("https://updates.example.com:8443/updates/manifest.json", false));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("http://updates.example.com/updates/manifest.json", false));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("http://127.0.0.1:9/updates/manifest.json", false));
    // The same address as the line above; only the flag changes the answer.
    EXPECT_TRUE (UpdateChecker::urlAllowedForManifest ("http://127.0.0.1:9/updates/manifest.json", true));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("https://a@updates.example.com/updates/manifest.json", false));
    EXPECT_FALSE (UpdateChecker::urlAllowedForManifest ("", false));
}
} // namespace
