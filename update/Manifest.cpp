/*
 * Turns the text of an update list into a manifest, or into a refusal with a reason. The outer
 * JSON envelope carries a base64 payload and a signature; the signature is verified over the
 * decoded bytes before those bytes are parsed as JSON themselves. Both parses go through the same
 * screening. The payload is then read field by field, and one bad product or installer refuses the
 * whole list.
 */
#include "Manifest.h"

#include "BoundedNumbers.h"
#include "JsonScreen.h"
#include "Sodium.h"
#include "StrictBase64.h"
#include "UrlPolicy.h"

namespace orvane::update
{
namespace core_detail
{
    // Capital digits are refused too, so a listed hash has just one accepted spelling.
    bool isHex64 (const juce::String& text)
    {
        return text.length() == 64 && text.containsOnly ("0123456789abcdef");
    }

    // The result starts fresh, so nothing read before the refusal reaches the caller in its
    // manifest.
    Opened refuse (Refusal refusal, const juce::String& reason)
    {
        Opened o;
        o.refusal = refusal;
        o.reason = reason;
        return o;
    }
} // namespace core_detail

namespace
{
    // 4 GiB, that is 4 * 1024 * 1024 * 1024 bytes; a file of exactly this size is still accepted.
    constexpr juce::int64 maxInstallerSize = 4294967296LL;

    /** Parses outside JSON text, or gives a void value when the parser must not see it. */
    juce::var parseUntrusted (const juce::String& text)
    {
        if (! jsonSafeToParse (text))
            return {};

        juce::var result;
        // A void value has no properties and no object behind it, so the callers' checks for an
        // object refuse it without a separate error path.
        return juce::JSON::parse (text, result).wasOk() ? result : juce::var();
    }

    juce::int64 sizeOf (const juce::var& v)
    {
        // A size written as text or with a decimal point becomes 0, which the range check in
        // readPayload refuses.
        return (v.isInt() || v.isInt64()) ? (juce::int64) v : 0;
    }

    // "schema" by integer conversion, without the framework's: it cuts a 64-bit number to 32 bits
    // (4294967297 would read as 1), converts a double beyond the int range (undefined) and reads
    // text with its int reader, which wraps long numbers.
    bool isSchemaOne (const juce::var& v)
    {
        // The range gives what cutting off the fraction would: 1.0 and 1.9 count as 1, while 0.9
        // and 2.0 do not.
        if (v.isDouble())
            return (double) v >= 1.0 && (double) v < 2.0;

        if (v.isString())
            return orvane::numbers::readInteger (v.toString()) == 1;

        // A missing schema is a void value, which converts to 0 and is refused.
        return (juce::int64) v == 1;
    }

    using core_detail::refuse;

    Opened readPayload (const juce::var& payload, bool allowLocal)
    {
        const auto* root = payload.getDynamicObject();

        if (root == nullptr || ! isSchemaOne (root->getProperty ("schema")))
            return refuse (Refusal::badContent, "unknown update list schema");

        Opened opened;
        auto& m = opened.manifest;
        m.issued = root->getProperty ("issued").toString();

        // A host that is not text, is empty or has a capital letter is skipped without refusing
        // the list; only a list with no usable host left is refused. The hosts are read before the
        // products because each installer's address is checked against them.
        if (const auto* hosts = root->getProperty ("allowed_hosts").getArray())
            for (const auto& h : *hosts)
                if (h.isString() && h.toString().isNotEmpty() && h.toString() == h.toString().toLowerCase())
                    m.hosts.add (h.toString());

        if (m.hosts.isEmpty())
            return refuse (Refusal::badContent, "the update list names no download hosts");

        auto* products = root->getProperty ("products").getDynamicObject();

        if (products == nullptr)
            return refuse (Refusal::badContent, "the update list has no products");

        for (const auto& product : products->getProperties())
        {
            const auto k = product.name.toString();
            const auto& p = product.value;

            Release r;
            r.product = k;
            // A missing field, or a product that is not an object, reads as empty text here, so
            // the check for name and version below catches both.
            r.name = p["name"].toString();
            r.notes = p["notes"].toString();
            r.page = p["page"].toString();
            const auto version = Version::parse (p["version"].toString());

            if (! version || r.name.isEmpty())
                return refuse (Refusal::badContent, k + ": no name or version");

            r.version = *version;

            // The page is optional, but one that is given must be https even when allowLocal is
            // set.
            if (r.page.isNotEmpty() && ! r.page.startsWith ("https://"))
                return refuse (Refusal::badContent, k + ": the page is not https");

            auto* platforms = p["platforms"].getDynamicObject();

            if (platforms == nullptr)
                return refuse (Refusal::badContent, k + ": no platforms");

            for (const auto& platform : platforms->getProperties())
            {
                const auto label = k + " " + platform.name.toString();
                const auto& i = platform.value;

                Installer installer;
                installer.url = i["url"].toString();
                installer.sha256 = i["sha256"].toString();
                installer.minOs = i["min_os"].toString();
                installer.size = sizeOf (i["size"]);

                // allowLocal is passed on to this check alone; the size and hash rules stay the
                // same with it.
                if (! urlAllowed (installer.url, m.hosts, allowLocal))
                    return refuse (Refusal::badContent, label + ": the installer is not https on an allowed host");

                if (installer.size < 1 || installer.size > maxInstallerSize)
                    return refuse (Refusal::badContent, label + ": no size");

                if (! core_detail::isHex64 (installer.sha256))
                    return refuse (Refusal::badContent, label + ": no sha256");

                // An empty min_os is accepted; any other text must parse, so later users of the
                // field can rely on that.
                if (installer.minOs.isNotEmpty() && ! Version::parse (installer.minOs))
                    return refuse (Refusal::badContent, label + ": min_os is not a version");

                r.installers[platform.name.toString()] = installer;
            }

            // Stored only after all its platforms have passed; r is moved from and not used again.
            m.products[k] = std::move (r);
        }

        return opened;
    }
} // namespace

Opened openManifest (const juce::String& text, const PublicKey& key, bool allowLocal)
{
    const juce::String notOurs ("not a Orvane update manifest");
    const auto envelope = parseUntrusted (text);

    if (! envelope.isObject())
        return refuse (Refusal::badFormat, notOurs);

    if (envelope["format"].toString() != manifestFormat)
        return refuse (Refusal::badFormat, notOurs);

    if (! envelope["payload"].isString())
        return refuse (Refusal::badFormat, notOurs);

    // Not null here: a value without an object behind it has no "format" property and was refused
    // above.
    const auto* object = envelope.getDynamicObject();
    // A missing or empty signature gets a refusal of its own, apart from one that is present but
    // malformed or wrong.
    if (! object->hasProperty ("signature") || envelope["signature"].toString().isEmpty())
        return refuse (Refusal::notSigned, "the update list is not signed");

    const auto payload = decodeStrictBase64 (envelope["payload"].toString());

    if (! payload || payload->isEmpty())
        return refuse (Refusal::badFormat, "the update list's payload is not base64");

    const auto signature = decodeStrictBase64 (envelope["signature"].toString());

    // The length must be checked first, since verifyDetached gets only a pointer to the signature
    // and cannot tell how long it is.
    if (! signature || signature->getSize() != 64)
        return refuse (Refusal::badSignature, "the update list's signature is malformed");

    // The signed message is the format name, a newline and the decoded payload bytes. A signature
    // made over the payload alone, or under another format name, therefore does not verify.
    juce::MemoryOutputStream message;
    message << manifestFormat;
    message.writeByte ('\n');
    message.write (payload->getData(), payload->getSize());

    if (! sodium::verifyDetached (static_cast<const std::uint8_t*> (signature->getData()),
            message.getData(),
            message.getDataSize(),
            key.data()))
        return refuse (Refusal::badSignature, "the update list's signature does not verify");

    // Signed bytes that are not UTF-8 cannot be the list's JSON text.
    const auto* bytes = static_cast<const char*> (payload->getData());
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) payload->getSize()))
        return refuse (Refusal::badContent, "unknown update list schema");

    // The payload needs its own screening although the envelope passed: there it was a base64
    // string, and the screen does not count what is inside strings. The bytes parsed are the same
    // ones the signature was checked against.
    return readPayload (parseUntrusted (juce::String::fromUTF8 (bytes, (int) payload->getSize())), allowLocal);
}
} // namespace orvane::update
