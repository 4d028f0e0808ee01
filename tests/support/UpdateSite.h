#pragma once

// What a loopback update server serves: a signed update list and an installer, as a test arranges
// them. Shared by the checker's own tests and the window's tests.

#include "support/LoopbackServer.h"
#include "support/ManifestSigner.h"

#include "UpdateChecker.h"

#include <juce_cryptography/juce_cryptography.h>

#include <mutex>

/** What the loopback server answers; changed by the test, read by the server's threads. */
class UpdateSite
{
public:
    static constexpr const char* listPath = "/updates/manifest.json";
    static constexpr const char* website = "https://www.orvane.example";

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
        installerDrip.reset();
    }

    /** Serves the first half of `bytes` while announcing all of them, then drips the rest too slowly
        to ever finish, yet fast enough that the client never gives up on its own: a download that
        only ends when it is stopped. */
    void stallInstallerHalfWay (const juce::MemoryBlock& bytes)
    {
        const auto half = bytes.getSize() / 2;
        setInstaller (juce::MemoryBlock (bytes.getData(), half), 200, (juce::int64) bytes.getSize(), true);

        const std::lock_guard<std::mutex> l (mutex);
        installerDrip = juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + half, bytes.getSize() - half);
    }

    void stallList (bool shouldStall)
    {
        const std::lock_guard<std::mutex> l (mutex);
        listStalls = shouldStall;
    }

    /** Publishes a list offering `version` with an installer of `bytes` on `server` (the list's size
        and checksum are those of `listedBytes` when given). */
    void publish (const LoopbackServer& server,
        const juce::String& version,
        const juce::MemoryBlock& bytes,
        const signer::KeyPair& keys = signer::testKeys(),
        const juce::MemoryBlock* listedBytes = nullptr)
    {
        const auto& listed = listedBytes != nullptr ? *listedBytes : bytes;
        auto p = signer::payload (version, "linux-x64");
        auto& inst = *p["products"]["Keelmark"]["platforms"]["linux-x64"].getDynamicObject();
        inst.setProperty ("url", server.url ("/Keelmark-" + version + ".tar.gz"));
        inst.setProperty ("size", (juce::int64) listed.getSize());
        inst.setProperty ("sha256", juce::SHA256 (listed).toHexString());
        setList (signer::signedList (signer::text (p), keys));
        setInstaller (bytes);
    }

    /** The service of a build that trusts the test key and this server on the loopback. */
    static orvane::update::UpdateService serviceOf (const LoopbackServer& server)
    {
        orvane::update::UpdateService s;
        s.listAddress = server.url (listPath);
        s.key = signer::testKeys().publicKey;
        s.platform = "linux-x64";
        s.website = website;
        s.allowLocal = true;
        return s;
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
            if (installerDrip.getSize() > 0)
                r.drip = installerDrip;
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
    juce::MemoryBlock installerDrip;
};
