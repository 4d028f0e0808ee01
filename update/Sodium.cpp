/*
 * Wraps libsodium's signature check, random bytes and SHA-256, keeping its types out of the
 * header. Signature checks, random bytes and new hashes go through `ready` first; a hash then
 * takes `update` calls and ends with `finishHex`.
 */
#include "Sodium.h"

#include <sodium.h>

namespace orvane::update::sodium
{
bool ready()
{
    // sodium_init is itself thread-safe, but a static keeps later calls to one load.
    static const bool started = sodium_init() >= 0;
    return started;
}

bool verifyDetached (const std::uint8_t* signature, const void* message, std::size_t length, const std::uint8_t* key)
{
    // A library that did not start counts as a failed signature.
    if (! ready())
        return false;

    return crypto_sign_verify_detached (signature, static_cast<const unsigned char*> (message), length, key) == 0;
}

void randomBytes (void* buffer, std::size_t length)
{
    jassertquiet (ready());
    randombytes_buf (buffer, length);
}

struct Sha256::State
{
    crypto_hash_sha256_state s;
};

Sha256::Sha256()
    : state (std::make_unique<State>())
{
    ready();
    crypto_hash_sha256_init (&state->s);
}

Sha256::~Sha256() = default;

void Sha256::update (const void* data, std::size_t length)
{
    crypto_hash_sha256_update (&state->s, static_cast<const unsigned char*> (data), length);
}

juce::String Sha256::finishHex()
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final (&state->s, digest);
    // Group size 0 puts no spaces between the bytes, so 32 bytes give 64 digits.
    return juce::String::toHexString (digest, (int) sizeof (digest), 0).toLowerCase();
}
} // namespace orvane::update::sodium
