#pragma once

// Writes signed update lists the way the maker's signing step does, for tests, seeds and the fuzzer.

#include "BuildSettings.h"
#include "Manifest.h"
#include "TestKey.h"

#include <juce_core/juce_core.h>
#include <sodium.h>

#include <array>

namespace signer
{
/** An Ed25519 key pair made from a 32-byte seed. */
struct KeyPair
{
    orvane::update::PublicKey publicKey {};
    std::array<unsigned char, 64> secretKey {};
};

inline KeyPair keyPairFromSeed (const unsigned char* seed)
{
    if (sodium_init() < 0)
        std::abort();

    KeyPair k;
    crypto_sign_seed_keypair (k.publicKey.data(), k.secretKey.data(), seed);
    return k;
}

/** The fixed test key pair. */
inline const KeyPair& testKeys()
{
    static const KeyPair keys = []
    {
        juce::MemoryBlock seed;
        seed.loadFromHexString (testkey::seedHex);
        return keyPairFromSeed (static_cast<const unsigned char*> (seed.getData()));
    }();
    return keys;
}

/** Another key pair, for lists signed by someone else. */
inline const KeyPair& otherKeys()
{
    static const KeyPair keys = []
    {
        std::array<unsigned char, 32> seed {};
        seed.fill (7);
        return keyPairFromSeed (seed.data());
    }();
    return keys;
}

/** The signature over the format tag, a line feed and the payload bytes. */
inline juce::MemoryBlock sign (const juce::MemoryBlock& payload, const KeyPair& keys, bool withTag = true)
{
    juce::MemoryOutputStream message;
    if (withTag)
    {
        message << orvane::update::manifestFormat;
        message.writeByte ('\n');
    }
    message.write (payload.getData(), payload.getSize());

    juce::MemoryBlock signature (64);
    crypto_sign_detached (static_cast<unsigned char*> (signature.getData()),
        nullptr,
        static_cast<const unsigned char*> (message.getData()),
        message.getDataSize(),
        keys.secretKey.data());
    return signature;
}

/** An envelope with the given parts as they stand (already encoded). */
inline juce::String envelope (const juce::String& format, const juce::String& payload, const juce::String& signature)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("format", format);
    o->setProperty ("payload", payload);
    o->setProperty ("signature", signature);
    return juce::JSON::toString (juce::var (o), true);
}

/** A signed list of the payload bytes. */
inline juce::String signedList (const juce::MemoryBlock& payload, const KeyPair& keys = testKeys())
{
    return envelope (orvane::update::manifestFormat,
        juce::Base64::toBase64 (payload.getData(), payload.getSize()),
        juce::Base64::toBase64 (sign (payload, keys).getData(), 64));
}

/** A signed list of the payload text. */
inline juce::String signedList (const juce::String& payloadText, const KeyPair& keys = testKeys())
{
    return signedList (juce::MemoryBlock (payloadText.toRawUTF8(), payloadText.getNumBytesAsUTF8()), keys);
}

/** A valid payload: product "Keelmark" at `version` with one installer for `platform` on files.example.com. */
inline juce::var payload (const juce::String& version = "1.1.0", const juce::String& platform = "linux-x64")
{
    auto* installer = new juce::DynamicObject();
    installer->setProperty ("url", "https://files.example.com/Keelmark-" + version + ".tar.gz");
    installer->setProperty ("size", 1234);
    installer->setProperty ("sha256", juce::String::repeatedString ("ab", 32));

    auto* platforms = new juce::DynamicObject();
    platforms->setProperty (platform, juce::var (installer));

    auto* product = new juce::DynamicObject();
    product->setProperty ("name", "Tavrin Keelmark");
    product->setProperty ("notes", "Faster meters.");
    product->setProperty ("page", "https://www.example.com/keelmark");
    product->setProperty ("version", version);
    product->setProperty ("platforms", juce::var (platforms));

    auto* products = new juce::DynamicObject();
    products->setProperty ("Keelmark", juce::var (product));

    auto* root = new juce::DynamicObject();
    root->setProperty ("schema", 1);
    root->setProperty ("issued", "2026-12-01T00:00:00Z");
    root->setProperty ("allowed_hosts", juce::Array<juce::var> { "files.example.com" });
    root->setProperty ("products", juce::var (products));
    return juce::var (root);
}

/** The JSON text of a payload. */
inline juce::String text (const juce::var& payloadObject)
{
    return juce::JSON::toString (payloadObject, true);
}
} // namespace signer
