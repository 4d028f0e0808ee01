/*
 * Gives build-time macros and the target platform as run-time values.
 */
#include "BuildSettings.h"

namespace orvane::settings
{
juce::String makerWebsite()
{
    return juce::String (KEELMARK_MAKER_WEBSITE).trimCharactersAtEnd ("/");
}

juce::String updateListAddress()
{
    return KEELMARK_UPDATE_LIST_URL;
}

juce::String platformKey()
{
#if JUCE_MAC
    return "mac-universal";
#elif JUCE_WINDOWS
    return "win-x64";
#else
    return "linux-x64";
#endif
}
} // namespace orvane::settings

namespace orvane::update
{
// The macro expands to comma-separated bytes: more than 32 fail to compile, fewer are zero-filled.
const PublicKey kUpdatePublicKey { KEELMARK_UPDATE_PUBLIC_KEY_BYTES };
} // namespace orvane::update
