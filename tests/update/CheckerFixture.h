#pragma once

// A checker on a plain host component, a loopback server that serves a signed update list and an
// installer, a private cache folder for the downloads and a fake xdg-open first on PATH.

#include "FakePath.h"
#include "LoopbackServer.h"
#include "ManifestSigner.h"
#include "UpdateCard.h"
#include "UpdateChecker.h"

#include <juce_cryptography/juce_cryptography.h>

#include <memory>
#include <mutex>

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

/** What the loopback server answers; changed by the test, read by the server's threads. */
class UpdateSite
{
public:
    static constexpr const char* listPath = "/updates/manifest.json";

    void setList (const juce::String& text)
    {
        const std::lock_guard<std::mutex> l (mutex);
        list = text;
    }

    void setInstaller (const juce::MemoryBlock& bytes, int status = 200, juce::int64 announced = -1, bool stall = false)
    {
        const std::lock_guard<std::mutex> l (mutex);
        // The framework copies even an empty block with memcpy, which the sanitizer build reports.
        installer.reset();
        if (bytes.getSize() > 0)
            installer = bytes;
        installerStatus = status;
        installerAnnounced = announced;
        installerStall = stall;
    }

    void stallList (bool shouldStall)
    {
        const std::lock_guard<std::mutex> l (mutex);
        listStalls = shouldStall;
    }

    LoopbackServer::Reply answer (const juce::String& path)
    {
        const std::lock_guard<std::mutex> l (mutex);
        LoopbackServer::Reply r;

        if (path == listPath)
        {
            r.body.append (list.toRawUTF8(), list.getNumBytesAsUTF8());

            if (listStalls)
            {
                r.body.reset();
                r.announcedLength = 100;
                r.stall = true;
            }
        }
        else if (path.startsWith ("/Keelmark"))
        {
            r.status = installerStatus;
            if (installer.getSize() > 0)
                r.body = installer;
            r.announcedLength = installerAnnounced;
            r.stall = installerStall;
        }
        else
        {
            r.status = 404;
        }

        return r;
    }

private:
    std::mutex mutex;
    juce::String list;
    bool listStalls = false;
    juce::MemoryBlock installer;
    int installerStatus = 200;
    juce::int64 installerAnnounced = -1;
    bool installerStall = false;
};

class CheckerFixture : public FakePath
{
protected:
    using Checker = orvane::update::UpdateChecker;
    using Access = orvane::update::UpdateCheckerTestAccess;

    static constexpr const char* website = "https://www.orvane.example";

    void SetUp() override
    {
        FakePath::SetUp();
        fakeProgram ("xdg-open", 0);

        cache = folder.getChildFile ("cache");
        previousCache = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
        ::setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);

        host.setSize (960, 600);
        server = std::make_unique<LoopbackServer> ([this] (const juce::String& path)
            { return site.answer (path); });
        ASSERT_NE (server->port(), 0);
    }

    void TearDown() override
    {
        checker.reset();
        server.reset();
        pump (50);

        if (previousCache.isEmpty())
            ::unsetenv ("XDG_CACHE_HOME");
        else
            ::setenv ("XDG_CACHE_HOME", previousCache.toRawUTF8(), 1);

        FakePath::TearDown();
    }

    /** The service of a build that trusts the test key and the loopback server. */
    orvane::update::UpdateService service() const
    {
        orvane::update::UpdateService s;
        s.listAddress = server->url (UpdateSite::listPath);
        s.key = signer::testKeys().publicKey;
        s.platform = "linux-x64";
        s.website = website;
        s.allowLocal = true;
        return s;
    }

    Checker& makeChecker (const juce::String& version = "1.0.0")
    {
        checker = std::make_unique<Checker> ("Keelmark", version, host, nullptr, service());
        return *checker;
    }

    static juce::String sha256 (const juce::MemoryBlock& bytes) { return juce::SHA256 (bytes).toHexString(); }

    /** Publishes a list offering `version` with an installer of `bytes` on the loopback server (the
        list's size and checksum are those of `listedBytes` when given). */
    void publish (const juce::String& version,
        const juce::MemoryBlock& bytes,
        const signer::KeyPair& keys = signer::testKeys(),
        const juce::MemoryBlock* listedBytes = nullptr)
    {
        const auto& listed = listedBytes != nullptr ? *listedBytes : bytes;
        auto p = signer::payload (version, "linux-x64");
        auto& inst = *p["products"]["Keelmark"]["platforms"]["linux-x64"].getDynamicObject();
        inst.setProperty ("url", server->url ("/Keelmark-" + version + ".tar.gz"));
        inst.setProperty ("size", (juce::int64) listed.getSize());
        inst.setProperty ("sha256", sha256 (listed));
        site.setList (signer::signedList (signer::text (p), keys));
        site.setInstaller (bytes);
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

    bool reaches (int state)
    {
        return pumpUntil ([this, state]
            { return checker->getState() == state; });
    }

    /** The download folders in the private cache. */
    juce::Array<juce::File> downloadFolders() const
    {
        return cache.getChildFile ("Orvane/Updates").findChildFiles (juce::File::findFilesAndDirectories, false, "Keelmark-*");
    }

    Checker::Overlay& card() { return *checker->getCard(); }

    juce::Component host;
    UpdateSite site;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<Checker> checker;
    juce::File cache;
    juce::String previousCache;
};
