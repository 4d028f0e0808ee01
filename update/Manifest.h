#pragma once

#include "BuildSettings.h"
#include "Version.h"

#include <juce_core/juce_core.h>

#include <map>

namespace orvane::update
{
/** The format tag of the update list's envelope; it also starts the signed message. */
inline constexpr const char* manifestFormat = "kest-update-manifest/1";

/** One platform's installer as the update list describes it. */
struct Installer
{
    juce::String url;
    juce::int64 size = 0;
    juce::String sha256;
    juce::String minOs;
};

/** One product's listed release. */
struct Release
{
    juce::String product;
    juce::String name;
    juce::String notes;
    juce::String page;
    Version version;
    std::map<juce::String, Installer> installers;
};

/** The verified content of an update list. */
struct Manifest
{
    juce::String issued;
    juce::StringArray hosts;
    std::map<juce::String, Release> products;
};

/** Why an update list was refused. */
enum class Refusal : int
{
    none = 0,
    badFormat = 1,
    notSigned = 2,
    badSignature = 3,
    badContent = 4
};

/** The outcome of opening an update list: the manifest, or a refusal with its reason. */
struct Opened
{
    Refusal refusal = Refusal::none;
    juce::String reason;
    Manifest manifest;
};

/** Verifies an update list's signature with `key` and reads it; installer addresses are checked
    with `urlAllowed` and `allowLocal`. Every failure is a refusal, never an exception. */
Opened openManifest (const juce::String& text, const PublicKey& key, bool allowLocal);

namespace core_detail
{
    /** True for exactly 64 lower-case hexadecimal digits. */
    bool isHex64 (const juce::String& text);

    /** An `Opened` with this refusal and reason and an empty manifest. */
    Opened refuse (Refusal refusal, const juce::String& reason);
} // namespace core_detail
} // namespace orvane::update
