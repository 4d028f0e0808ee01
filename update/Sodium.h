#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace orvane::update
{
/** The few libsodium calls the update checker makes, each starting the library first. */
namespace sodium
{
    /** Starts libsodium once for the process; safe to call from any thread. False if it cannot start. */
    bool ready();

    /** True when `signature` (64 bytes) is a valid Ed25519 signature of the message under `key` (32 bytes). */
    bool verifyDetached (const std::uint8_t* signature, const void* message, std::size_t length, const std::uint8_t* key);

    /** Fills `buffer` with bytes from the system's secure random source. */
    void randomBytes (void* buffer, std::size_t length);

    /** SHA-256 fed piece by piece, for files too large to hold and hashes that must stop between pieces. */
    class Sha256
    {
    public:
        Sha256();
        ~Sha256();

        /** Adds bytes to the hash. */
        void update (const void* data, std::size_t length);

        /** Ends the hash and returns it as 64 lower-case hexadecimal digits; call once. */
        juce::String finishHex();

    private:
        struct State;
        std::unique_ptr<State> state;

        JUCE_DECLARE_NON_COPYABLE (Sha256)
    };
} // namespace sodium
} // namespace orvane::update
