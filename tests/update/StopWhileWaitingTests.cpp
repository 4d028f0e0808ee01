// Stopping a check or a download (Escape, Cancel, closing the window) ends its thread within moments
// in every phase of its request: while the name of the server or proxy is being looked up and its name
// server never answers, while a server or proxy that took the connection never answers, and while a
// reply that began has stalled. Neither closing the window nor unloading the plug-in may wait
// on the network.

#include "CheckerFixture.h"
#include "support/ProxySetting.h"
#include "support/StalledLookup.h"

#include <gtest/gtest.h>

#include <optional>

using namespace orvane::update;

namespace
{
enum class Work
{
    check,
    download
};

enum class Phase
{
    connecting,
    reading
};

enum class Route
{
    direct,
    proxy
};

enum class Stop
{
    escape,
    closing
};

const char* nameOf (Work w) { return w == Work::check ? "check" : "download"; }
const char* nameOf (Phase p) { return p == Phase::connecting ? "connecting" : "reading"; }
const char* nameOf (Route r) { return r == Route::direct ? "directly" : "through the proxy"; }
const char* nameOf (Stop s) { return s == Stop::escape ? "Escape" : "closing the window"; }
} // namespace

class StoppingAJobThatWaits : public CheckerFixture
{
protected:
    void SetUp() override
    {
        CheckerFixture::SetUp();

        // Takes the connection and never answers: a hung server, or a silent proxy.
        silent = std::make_unique<LoopbackServer> (LoopbackServer::Handler {});
        // Answers the head and a little of the body, then sends nothing more.
        stalling = std::make_unique<LoopbackServer> ([] (const juce::String&)
            {
                LoopbackServer::Reply r;
                r.body = LoopbackServer::pattern (100);
                r.announcedLength = 100000;
                r.stall = true;
                return r; });
        ASSERT_NE (silent->port(), 0);
        ASSERT_NE (stalling->port(), 0);
    }

    void TearDown() override
    {
        CheckerFixture::TearDown();
        silent.reset();
        stalling.reset();
    }

    /** Lists version 1.1.0 with its installer at `address`, signed, on the update site; the list
        allows the address's host. */
    void listInstallerAt (const juce::String& address)
    {
        const auto bytes = LoopbackServer::pattern (1000);
        auto p = signer::payload ("1.1.0", "linux-x64");
        p.getDynamicObject()->setProperty ("allowed_hosts", juce::Array<juce::var> { juce::URL (address).getDomain() });
        auto& inst = *p["products"]["Keelmark"]["platforms"]["linux-x64"].getDynamicObject();
        inst.setProperty ("url", address);
        inst.setProperty ("size", (juce::int64) bytes.getSize());
        inst.setProperty ("sha256", juce::SHA256 (bytes).toHexString());
        site.setList (signer::signedList (signer::text (p)));
    }

    /** Starts `work` so that its request waits on `far` in `phase`, reached by `route`; stops it by
        `stop` and checks that its thread has ended well inside the connection time-out. */
    void stopWhileWaiting (Work work, Phase phase, Route route, Stop stop)
    {
        auto& far = phase == Phase::connecting ? *silent : *stalling;
        const auto farAddress = "http://127.0.0.1:" + juce::String (far.port());
        const auto seen = far.requests();
        const auto hungUp = far.hangUps();
        std::optional<ProxySetting> proxy;

        // Directly, the checker lets only plain http on the loopback through to a test's server.
        // Through the proxy, an https address goes through the proxy's CONNECT tunnel, as the real
        // update server's would; a plain http one (the update site's) is asked of the proxy itself.
        const auto addressOf = [&] (const juce::String& httpsHost, const juce::String& path)
        {
            if (route == Route::direct)
                return far.url (path);

            return phase == Phase::connecting ? httpsHost + path : server->url (path);
        };

        if (work == Work::check)
        {
            auto s = service();
            s.listAddress = addressOf ("https://updates.example.com", UpdateSite::listPath);

            if (route == Route::proxy)
                proxy.emplace (farAddress);

            checker = std::make_unique<Checker> ("Keelmark", "1.0.0", host, nullptr, s);
            checker->checkNow();
        }
        else
        {
            // The list itself comes straight from the update site; the proxy is set for the download.
            listInstallerAt (addressOf ("https://files.example.com", "/Keelmark-1.1.0.tar.gz"));
            makeChecker().checkNow();
            ASSERT_TRUE (reaches (Checker::updateAvailable)) << checker->getMessageBody();

            if (route == Route::proxy)
                proxy.emplace (farAddress);

            checker->primaryClicked();
            ASSERT_EQ (checker->getState(), Checker::downloading);
        }

        ASSERT_TRUE (far.waitForRequests (seen + 1)) << "the request never reached the server it should wait on";
        // Lets the request settle into its wait: a stop that came while it was still setting out
        // would not show whether that wait can be ended.
        pump (500);

        const auto stoppedAt = juce::Time::getMillisecondCounterHiRes();

        if (stop == Stop::escape)
            EXPECT_TRUE (card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            checker.reset();

        // Loose bounds, far inside the 20 s a connection may take: what matters is that the stop does
        // not wait for the network to give up by itself.
        const auto ended = Checker::waitForStoppedJobs (5000);
        const auto tookMs = juce::Time::getMillisecondCounterHiRes() - stoppedAt;
        EXPECT_TRUE (ended) << "the stopped job's thread still waits on the network";
        EXPECT_LT (tookMs, 5000.0);
        EXPECT_TRUE (far.waitForHangUps (hungUp + 1)) << "the request was left open";

        runPostedMessages();

        if (checker != nullptr)
        {
            EXPECT_EQ (checker->getState(), Checker::hidden);
            EXPECT_FALSE (checker->hasJob());
        }

        EXPECT_TRUE (downloadFolders().isEmpty());

        // A job that ran over its stop would still be collected here, and a later case would wait on it.
        ASSERT_TRUE (Checker::waitForStoppedJobs (30000));
        checker.reset();
    }

    /** Starts `work` so that its request waits on a name lookup that never answers (of the server's
        name, or of the proxy's by `route`); stops it by `stop` while the lookup still waits and checks
        that its thread has ended. */
    void stopDuringLookup (Work work, Route route, Stop stop)
    {
        const juce::String domain (StalledLookup::domain);
        std::optional<ProxySetting> proxy;
        // With a proxy, only the proxy's name is looked up here; the server's is the proxy's to find.
        const auto proxyAddress = route == Route::proxy ? "http://proxy." + domain + ":3128" : juce::String();
        const auto far = route == Route::proxy ? juce::String ("example.com") : domain;
        const StalledLookup lookup;
        const auto seen = StalledLookup::started();

        if (work == Work::check)
        {
            auto s = service();
            s.listAddress = "https://updates." + far + UpdateSite::listPath;
            proxy.emplace (proxyAddress);
            checker = std::make_unique<Checker> ("Keelmark", "1.0.0", host, nullptr, s);
            checker->checkNow();
        }
        else
        {
            // The list itself comes straight from the update site, with no lookup.
            listInstallerAt ("https://files." + far + "/Keelmark-1.1.0.tar.gz");
            proxy.emplace (juce::String());
            makeChecker().checkNow();
            ASSERT_TRUE (reaches (Checker::updateAvailable)) << checker->getMessageBody();

            proxy.emplace (proxyAddress);
            checker->primaryClicked();
            ASSERT_EQ (checker->getState(), Checker::downloading);
        }

        ASSERT_TRUE (StalledLookup::waitForLookups (seen + 1)) << "the request never looked up the name";
        // Lets the request settle into its wait for the lookup.
        pump (500);

        if (stop == Stop::escape)
            EXPECT_TRUE (card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            checker.reset();

        // The lookup still waits, and will until the end of this case: nothing may wait for it.
        EXPECT_TRUE (Checker::waitForStoppedJobs (10000)) << "the stopped job's thread waits for the name lookup";
        EXPECT_EQ (StalledLookup::held(), 1);

        runPostedMessages();

        if (checker != nullptr)
        {
            EXPECT_EQ (checker->getState(), Checker::hidden);
            EXPECT_FALSE (checker->hasJob());
        }

        EXPECT_TRUE (downloadFolders().isEmpty());
        checker.reset();
    }

    std::unique_ptr<LoopbackServer> silent;
    std::unique_ptr<LoopbackServer> stalling;
};

TEST_F (StoppingAJobThatWaits, EndsItsThreadInEveryPhaseDirectlyAndThroughTheProxy)
{
    for (const auto work : { Work::check, Work::download })
        for (const auto phase : { Phase::connecting, Phase::reading })
            for (const auto route : { Route::direct, Route::proxy })
                for (const auto stop : { Stop::escape, Stop::closing })
                {
                    SCOPED_TRACE (juce::String (nameOf (work)) + ", " + nameOf (phase) + ", " + nameOf (route) + ", " + nameOf (stop));
                    stopWhileWaiting (work, phase, route, stop);

                    if (HasFatalFailure())
                        return;
                }
}

TEST_F (StoppingAJobThatWaits, EndsItsThreadWhileTheNameLookupNeverAnswers)
{
    for (const auto work : { Work::check, Work::download })
        for (const auto route : { Route::direct, Route::proxy })
            for (const auto stop : { Stop::escape, Stop::closing })
            {
                SCOPED_TRACE (juce::String (nameOf (work)) + ", looking up the name of the "
                              + (route == Route::direct ? "server" : "proxy") + ", " + nameOf (stop));
                stopDuringLookup (work, route, stop);

                // Let go, the lookups fail; a job that waited for one ends now, and a later case
                // must not wait on it.
                ASSERT_TRUE (Checker::waitForStoppedJobs (30000));

                if (HasFatalFailure())
                    return;
            }
}
