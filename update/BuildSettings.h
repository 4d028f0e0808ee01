#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace orvane::settings
{
/** The maker's website, without a trailing slash (a build setting). */
juce::String makerWebsite();

/** The https address of the signed update list (a build setting). */
juce::String updateListAddress();

/** This build's platform key in the update list: "linux-x64", "mac-universal" or "win-x64". */
juce::String platformKey();
} // namespace orvane::settings

namespace orvane::update
{
/** An Ed25519 public key. */
using PublicKey = std::array<std::uint8_t, 32>;

/** The key that verifies the update list's signature (a build setting). */
extern const PublicKey kUpdatePublicKey;
} // namespace orvane::update
