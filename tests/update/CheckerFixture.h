#pragma once

// A checker on a plain host component, a loopback server that serves a signed update list and an
// installer, a private cache folder for the downloads and a fake xdg-open first on PATH.

#include "FakePath.h"
#include "UpdateCard.h"
#include "UpdateChecker.h"
#include "support/PrivateCache.h"
#include "support/UpdateSite.h"

#include <atomic>
#include <memory>

namespace orvane::update
{
/** Puts a checker into any state without a server, for the card's tests. */
struct UpdateCheckerTestAccess
{
    static void show (UpdateChecker& c, int state)
    {
        c.state = state;
        c.showCard();
    }

    static Release& release (UpdateChecker& c) { return c.release; }
    static Installer& installer (UpdateChecker& c) { return c.installer; }
    static juce::String& installerPath (UpdateChecker& c) { return c.installerPath; }

    /** Counts job starts and stops: unchanged means no job was started or stopped meanwhile. */
    static juce::uint32 generation (const UpdateChecker& c) { return c.generation; }

    static void progress (UpdateChecker& c, juce::int64 bytes, double share)
    {
        c.bytesDone = bytes;
        c.progress = share;
    }

    static void message (UpdateChecker& c, const juce::String& title, const juce::String& body)
    {
        c.messageTitle = title;
        c.messageBody = body;
    }
};
} // namespace orvane::update

class CheckerFixture : public FakePath
{
protected:
    using Checker = orvane::update::UpdateChecker;
    using Access = orvane::update::UpdateCheckerTestAccess;

    static constexpr const char* website = UpdateSite::website;

    void SetUp() override
    {
        FakePath::SetUp();
        fakeProgram ("xdg-open", 0);

        host.setSize (960, 600);
        server = std::make_unique<LoopbackServer> ([this] (const juce::String& path)
            { return site.answer (path); });
        ASSERT_NE (server->port(), 0);
    }

    void TearDown() override
    {
        checker.reset();
        server.reset();
        runPostedMessages();
        FakePath::TearDown();
    }

    /** The service of a build that trusts the test key and the loopback server. */
    orvane::update::UpdateService service() const { return UpdateSite::serviceOf (*server); }

    Checker& makeChecker (const juce::String& version = "1.0.0")
    {
        checker = std::make_unique<Checker> ("Keelmark", version, host, nullptr, service());
        return *checker;
    }

    /** Publishes a list offering `version` with an installer of `bytes` on the loopback server (the
        list's size and checksum are those of `listedBytes` when given). */
    void publish (const juce::String& version,
        const juce::MemoryBlock& bytes,
        const signer::KeyPair& keys = signer::testKeys(),
        const juce::MemoryBlock* listedBytes = nullptr)
    {
        site.publish (*server, version, bytes, keys, listedBytes);
    }

    static void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    /** Runs the message loop until `condition` holds, for at most `limitMs`. */
    template <typename Condition>
    static bool pumpUntil (Condition condition, int limitMs = 30000)
    {
        for (int waited = 0; ! condition(); waited += 10)
        {
            if (waited > limitMs)
                return false;
            pump (10);
        }
        return true;
    }

    /** Runs every message posted so far. The queue is first in, first out, so once a message posted
        now has run, so has everything a job posted before it ended: a stopped job's results have then
        arrived, or never will. */
    static void runPostedMessages()
    {
        auto ran = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([ran]
            { ran->store (true); });
        ASSERT_TRUE (pumpUntil ([ran]
            { return ran->load(); }));
    }

    bool reaches (int state)
    {
        return pumpUntil ([this, state]
            { return checker->getState() == state; });
    }

    /** The download folders in the private cache. */
    juce::Array<juce::File> downloadFolders() const { return privateCache.downloadFolders(); }

    Checker::Overlay& card() { return *checker->getCard(); }

    PrivateCache privateCache { folder.getChildFile ("cache") };
    const juce::File& cache = privateCache.folder;
    juce::Component host;
    UpdateSite site;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<Checker> checker;
};
