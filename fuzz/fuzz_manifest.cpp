// Update lists: the first byte chooses what the rest is. Even: a whole list as it would arrive
// (signed or not). Odd: a payload, which is signed here with the test key so that the payload's
// own checks are reached. Bit 1 of the first byte allows plain loopback installer addresses.

#include "../tests/support/ManifestSigner.h"
#include "Manifest.h"
#include "UrlPolicy.h"
#include "Verdict.h"

#include <cstdlib>

namespace
{
void require (bool condition)
{
    if (! condition)
        std::abort();
}

void requireSane (const orvane::update::Opened& opened, bool allowLocal)
{
    using namespace orvane::update;

    if (opened.refusal != Refusal::none)
    {
        require (opened.reason.isNotEmpty());
        require (opened.manifest.hosts.isEmpty() && opened.manifest.products.empty());
        return;
    }

    require (opened.reason.isEmpty());
    require (! opened.manifest.hosts.isEmpty());

    for (const auto& [key, release] : opened.manifest.products)
    {
        require (release.product == key && release.name.isNotEmpty());
        require (release.page.isEmpty() || release.page.startsWith ("https://"));
        require (! release.version.parts.empty() && release.version.parts.size() <= 4);

        for (const auto& [platform, installer] : release.installers)
        {
            require (urlAllowed (installer.url, opened.manifest.hosts, allowLocal));
            require (installer.size >= 1 && installer.size <= 4294967296LL);
            require (core_detail::isHex64 (installer.sha256));
        }

        evaluate (opened.manifest, key, *Version::parse ("1.0.0"), "linux-x64", Version::parse ("10.1"));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;

    const auto mode = data[0];
    const auto allowLocal = (mode & 2) != 0;
    const auto* rest = reinterpret_cast<const char*> (data + 1);
    const auto restSize = size - 1;

    if ((mode & 1) == 0)
    {
        // The checker hands over text only once it is valid UTF-8.
        if (! juce::CharPointer_UTF8::isValidString (rest, (int) restSize))
            return 0;

        requireSane (orvane::update::openManifest (juce::String::fromUTF8 (rest, (int) restSize),
                         signer::testKeys().publicKey,
                         allowLocal),
            allowLocal);
    }
    else
    {
        const auto list = signer::signedList (juce::MemoryBlock (rest, restSize));
        const auto opened = orvane::update::openManifest (list, signer::testKeys().publicKey, allowLocal);

        // A correctly signed payload is never refused for its envelope or signature.
        require (opened.refusal == orvane::update::Refusal::none || opened.refusal == orvane::update::Refusal::badContent
                 || restSize == 0);
        requireSane (opened, allowLocal);
    }

    return 0;
}
