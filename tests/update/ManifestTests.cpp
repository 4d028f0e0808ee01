/*
 * Checks which update lists openManifest accepts, and with what refusal and reason it turns the
 * others away. Most tests start from signer::payload, edit that JSON tree, turn it into text, sign
 * it with the test key and open the resulting envelope with the matching public key. Edits made
 * before signing reach the content checks behind a valid signature, while the envelope helpers
 * break the payload or signature text itself. The last tests cover small helpers and the
 * compiled-in settings.
 */
#include "Manifest.h"
#include "support/ManifestSigner.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane::update;

namespace
{
const PublicKey& testKey()
{
    return signer::testKeys().publicKey;
}

// Reaches into the tree and returns the live object: a var holds its DynamicObject by reference
// count, so changes made here show in `p`. Nothing is checked on the way, so the product has to be
// present, and the reference lasts as long as the tree holds that object.
juce::DynamicObject& product (juce::var& p)
{
    return *p["products"]["Keelmark"].getDynamicObject();
}

juce::DynamicObject& installer (juce::var& p)
{
    return *p["products"]["Keelmark"]["platforms"]["linux-x64"].getDynamicObject();
}

/** A valid list whose payload is first changed by `change`. */
juce::String listWith (const std::function<void (juce::var&)>& change)
{
    // The change comes before signing, so the signature covers the changed text and a refusal can
    // be put down to the content.
    auto p = signer::payload();
    change (p);
    return signer::signedList (signer::text (p));
}

juce::String base64 (const juce::MemoryBlock& b)
{
    return juce::Base64::toBase64 (b.getData(), b.getSize());
}

juce::MemoryBlock validPayloadBytes()
{
    // The text stays in a named variable because the block is copied from its buffer. The length
    // is in UTF-8 bytes and leaves out the terminating null, which must not become part of the
    // signed data.
    const auto t = signer::text (signer::payload());
    return { t.toRawUTF8(), t.getNumBytesAsUTF8() };
}

/** An envelope around the valid payload with its payload or signature text replaced. */
juce::String envelopeWith (const juce::String& payloadText, const juce::String& signatureText)
{
    // Both texts go in as given, so a test can spoil one and keep the other valid. The format tag
    // is the right one, so it cannot be the cause of a refusal.
    return signer::envelope (manifestFormat, payloadText, signatureText);
}

juce::String goodPayload64()
{
    return base64 (validPayloadBytes());
}

juce::String goodSignature64()
{
    // Signs a payload built afresh, so it matches goodPayload64 as long as signer::payload gives
    // the same text at each call.
    return base64 (signer::sign (validPayloadBytes(), signer::testKeys()));
}

struct Mutation
{
    const char* name;
    // A function, so a row's list is built inside the loop, under that row's trace.
    std::function<juce::String()> list;
    Refusal refusal;
    juce::String reason;
};

// Shared by the rows that fail while the envelope itself is read, before its payload is decoded.
const juce::String notOurs = "not a Orvane update manifest";

// The rows mostly go from the outside inwards: the envelope, then the payload and signature texts,
// then the signed content. Rows with two faults show the order of the checks. "no signature" and
// "empty signature" carry the payload "!!", which is not base64, yet the expected answer is
// notSigned, so a missing signature has to be noticed before the payload is decoded.
std::vector<Mutation> mutations()
{
    // Base64 is read strictly: a line break, a space, the url-safe characters, padding in the
    // middle and missing padding are each refused, although some decoders let them pass. "e30" has
    // 3 characters where groups of 4 are needed. A signature has to be 64 bytes, so the rows try
    // 63 and 65. "signed without the format tag" has the right key and payload, so its refusal
    // shows that the tag is part of what is signed.
    return {
        { "not json", []
            { return juce::String ("hello"); },
            Refusal::badFormat,
            notOurs },
        { "an array", []
            { return juce::String ("[1,2]"); },
            Refusal::badFormat,
            notOurs },
        { "wrong format tag", []
            { return signer::envelope ("kest-update-manifest/2", goodPayload64(), goodSignature64()); },
            Refusal::badFormat,
            notOurs },
        { "format tag in capitals", []
            { return signer::envelope ("KEST-update-manifest/1", goodPayload64(), goodSignature64()); },
            Refusal::badFormat,
            notOurs },
        { "payload not a string", []
            { return juce::String (R"({"format":"kest-update-manifest/1","payload":5,"signature":"AAAA"})"); },
            Refusal::badFormat,
            notOurs },
        { "no signature", []
            { return juce::String (R"({"format":"kest-update-manifest/1","payload":"!!"})"); },
            Refusal::notSigned,
            "the update list is not signed" },
        { "empty signature", []
            { return envelopeWith ("!!", ""); },
            Refusal::notSigned,
            "the update list is not signed" },
        { "payload not base64", []
            { return envelopeWith ("!!!!", goodSignature64()); },
            Refusal::badFormat,
            "the update list's payload is not base64" },
        { "payload empty", []
            { return envelopeWith ("", goodSignature64()); },
            Refusal::badFormat,
            "the update list's payload is not base64" },
        { "payload without its padding", []
            { return envelopeWith ("e30", goodSignature64()); },
            Refusal::badFormat,
            "the update list's payload is not base64" },
        { "payload with a line break", []
            { auto t = goodPayload64(); return envelopeWith (t.substring (0, 8) + "\n" + t.substring (8), goodSignature64()); },
            Refusal::badFormat,
            "the update list's payload is not base64" },
        { "payload with a space", []
            { auto t = goodPayload64(); return envelopeWith (t.substring (0, 8) + " " + t.substring (8), goodSignature64()); },
            Refusal::badFormat,
            "the update list's payload is not base64" },
        { "payload in the url-safe alphabet", []
            { return envelopeWith ("ab-_", goodSignature64()); },
            Refusal::badFormat,
            "the update list's payload is not base64" },
        { "payload with padding inside", []
            { return envelopeWith ("QQ==QUJD", goodSignature64()); },
            Refusal::badFormat,
            "the update list's payload is not base64" },
        { "signature of 63 bytes", []
            { return envelopeWith (goodPayload64(), base64 (juce::MemoryBlock (63, true))); },
            Refusal::badSignature,
            "the update list's signature is malformed" },
        { "signature of 65 bytes", []
            { return envelopeWith (goodPayload64(), base64 (juce::MemoryBlock (65, true))); },
            Refusal::badSignature,
            "the update list's signature is malformed" },
        { "signature not base64", []
            { return envelopeWith (goodPayload64(), "%%%%"); },
            Refusal::badSignature,
            "the update list's signature is malformed" },
        { "a flipped payload bit", []
            {
                auto bytes = validPayloadBytes();
                // Changes the lowest bit of the eleventh byte. The result is encoded again, so it
                // is still proper base64 and the signature check has to notice.
                static_cast<char*> (bytes.getData())[10] ^= 0x01;
                return envelopeWith (base64 (bytes), goodSignature64());
            },
            Refusal::badSignature,
            "the update list's signature does not verify" },
        { "a flipped signature bit", []
            {
                auto sig = signer::sign (validPayloadBytes(), signer::testKeys());
                // The length stays at 64 bytes, so this gets past the length check and has to fail
                // in the verification.
                static_cast<char*> (sig.getData())[3] ^= 0x20;
                return envelopeWith (goodPayload64(), base64 (sig));
            },
            Refusal::badSignature,
            "the update list's signature does not verify" },
        { "signed with another key", []
            { return signer::signedList (signer::text (signer::payload()), signer::otherKeys()); },
            Refusal::badSignature,
            "the update list's signature does not verify" },
        { "signed without the format tag", []
            { return envelopeWith (goodPayload64(), base64 (signer::sign (validPayloadBytes(), signer::testKeys(), false))); },
            Refusal::badSignature,
            "the update list's signature does not verify" },
        { "schema 2", []
            { return listWith ([] (juce::var& p)
                  { p.getDynamicObject()->setProperty ("schema", 2); }); },
            Refusal::badContent,
            "unknown update list schema" },
        { "no schema", []
            { return listWith ([] (juce::var& p)
                  { p.getDynamicObject()->removeProperty ("schema"); }); },
            Refusal::badContent,
            "unknown update list schema" },
        { "signed bytes that are not UTF-8", []
            { return signer::signedList (juce::MemoryBlock ("{\"schema\":1,\xff}", 14)); },
            Refusal::badContent,
            "unknown update list schema" },
        { "hosts empty", []
            { return listWith ([] (juce::var& p)
                  { p.getDynamicObject()->setProperty ("allowed_hosts", juce::Array<juce::var>()); }); },
            Refusal::badContent,
            "the update list names no download hosts" },
        { "hosts in upper case", []
            { return listWith ([] (juce::var& p)
                  { p.getDynamicObject()->setProperty ("allowed_hosts", juce::Array<juce::var> { "Files.example.com", 5, "" }); }); },
            Refusal::badContent,
            "the update list names no download hosts" },
        { "no products", []
            { return listWith ([] (juce::var& p)
                  { p.getDynamicObject()->setProperty ("products", juce::Array<juce::var>()); }); },
            Refusal::badContent,
            "the update list has no products" },
        { "no name", []
            { return listWith ([] (juce::var& p)
                  { product (p).setProperty ("name", ""); }); },
            Refusal::badContent,
            "Keelmark: no name or version" },
        { "a version of five parts", []
            { return listWith ([] (juce::var& p)
                  { product (p).setProperty ("version", "1.2.3.4.5"); }); },
            Refusal::badContent,
            "Keelmark: no name or version" },
        { "a plain page", []
            { return listWith ([] (juce::var& p)
                  { product (p).setProperty ("page", "http://www.example.com/"); }); },
            Refusal::badContent,
            "Keelmark: the page is not https" },
        { "platforms not an object", []
            { return listWith ([] (juce::var& p)
                  { product (p).setProperty ("platforms", "linux-x64"); }); },
            Refusal::badContent,
            "Keelmark: no platforms" },
        { "an http installer address", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("url", "http://files.example.com/k.tar.gz"); }); },
            Refusal::badContent,
            "Keelmark linux-x64: the installer is not https on an allowed host" },
        { "a host not in the list", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("url", "https://elsewhere.example.com/k.tar.gz"); }); },
            Refusal::badContent,
            "Keelmark linux-x64: the installer is not https on an allowed host" },
        { "installer size 0", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("size", 0); }); },
            Refusal::badContent,
            "Keelmark linux-x64: no size" },
        { "installer size -1", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("size", -1); }); },
            Refusal::badContent,
            "Keelmark linux-x64: no size" },
        { "installer size 4294967297", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("size", (juce::int64) 4294967297LL); }); },
            Refusal::badContent,
            "Keelmark linux-x64: no size" },
        { "installer size with a fraction", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("size", 12.5); }); },
            Refusal::badContent,
            "Keelmark linux-x64: no size" },
        { "installer size as a string", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("size", "1234"); }); },
            Refusal::badContent,
            "Keelmark linux-x64: no size" },
        { "a 63-digit sha256", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("sha256", juce::String::repeatedString ("a", 63)); }); },
            Refusal::badContent,
            "Keelmark linux-x64: no sha256" },
        { "an upper-case sha256", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("sha256", juce::String::repeatedString ("AB", 32)); }); },
            Refusal::badContent,
            "Keelmark linux-x64: no sha256" },
        { "min_os of letters", []
            { return listWith ([] (juce::var& p)
                  { installer (p).setProperty ("min_os", "tiger"); }); },
            Refusal::badContent,
            "Keelmark linux-x64: min_os is not a version" },
        { "envelope nested 100,000 deep", []
            { return juce::String::repeatedString ("[", 100000); },
            Refusal::badFormat,
            notOurs },
        { "envelope nested 100,000 deep inside an object", []
            { return "{\"format\":\"kest-update-manifest/1\",\"x\":" + juce::String::repeatedString ("{\"a\":", 100000); },
            Refusal::badFormat,
            notOurs },
        { "payload nested 100,000 deep", []
            { return signer::signedList ("{\"schema\":1,\"x\":" + juce::String::repeatedString ("[", 100000)); },
            Refusal::badContent,
            "unknown update list schema" },
        { "a lone minus at the end of the text", []
            { return juce::String ("[-"); },
            Refusal::badFormat,
            notOurs },
    };
}

// Each row has to end in an ordinary return, including the deep nesting, where 100,000 open
// brackets could exhaust the stack of a parser that recurses without a limit.
TEST (OpenManifest, RefusesEachMutationWithItsReason)
{
    for (const auto& m : mutations())
    {
        SCOPED_TRACE (m.name);
        const auto opened = openManifest (m.list(), testKey(), false);
        EXPECT_EQ (opened.refusal, m.refusal);
        EXPECT_EQ (opened.reason, m.reason);
        // A refused list must not hand out parts that were read before the fault, even when it
        // lies in a single field of one installer.
        EXPECT_TRUE (opened.manifest.products.empty());
        EXPECT_TRUE (opened.manifest.hosts.isEmpty());
    }
}

TEST (OpenManifest, ReadsAValidList)
{
    auto p = signer::payload ("1.2.0");
    // An empty min_os means no requirement, unlike text that is not a version, which refuses the
    // list.
    installer (p).setProperty ("min_os", "");
    // Entries that are no lower-case host name are skipped and the rest kept, so one usable host
    // is enough. The mutation table has the opposite case, with no usable entry left.
    p.getDynamicObject()->setProperty ("allowed_hosts", juce::Array<juce::var> { "Skipped.example.com", 3, "files.example.com" });
    const auto opened = openManifest (signer::signedList (signer::text (p)), testKey(), false);

    ASSERT_EQ (opened.refusal, Refusal::none) << opened.reason;
    EXPECT_TRUE (opened.reason.isEmpty());
    EXPECT_EQ (opened.manifest.issued, "2026-12-01T00:00:00Z");
    EXPECT_EQ (opened.manifest.hosts, juce::StringArray ("files.example.com"));
    ASSERT_EQ (opened.manifest.products.count ("Keelmark"), 1u);

    const auto& r = opened.manifest.products.at ("Keelmark");
    EXPECT_EQ (r.product, "Keelmark");
    EXPECT_EQ (r.name, "Tavrin Keelmark");
    EXPECT_EQ (r.notes, "Faster meters.");
    EXPECT_EQ (r.page, "https://www.example.com/keelmark");
    EXPECT_EQ (r.version.toString(), "1.2.0");
    ASSERT_EQ (r.installers.count ("linux-x64"), 1u);
    EXPECT_EQ (r.installers.at ("linux-x64").size, 1234);
    EXPECT_EQ (r.installers.at ("linux-x64").sha256, juce::String::repeatedString ("ab", 32));
    EXPECT_EQ (r.installers.at ("linux-x64").url, "https://files.example.com/Keelmark-1.2.0.tar.gz");
}

TEST (OpenManifest, AcceptsTheEdgesOfWhatIsAllowed)
{
    // Several of these sit right beside a refused row of the mutation table: size 1 beside 0, and
    // 4294967296 beside 4294967297. An empty object is a valid set of products or platforms, where
    // an array or a string is not. A page may be absent but not plain http. The address in
    // capitals shows that hosts are compared without regard to case and that the explicit default
    // port is accepted.
    const std::vector<std::pair<const char*, std::function<void (juce::var&)>>> cases {
        { "size 1", [] (juce::var& p)
            { installer (p).setProperty ("size", 1); } },
        { "size 4 GiB", [] (juce::var& p)
            { installer (p).setProperty ("size", (juce::int64) 4294967296LL); } },
        { "no products", [] (juce::var& p)
            { p.getDynamicObject()->setProperty ("products", new juce::DynamicObject()); } },
        { "no platforms", [] (juce::var& p)
            { product (p).setProperty ("platforms", new juce::DynamicObject()); } },
        { "no page", [] (juce::var& p)
            { product (p).removeProperty ("page"); } },
        { "port 443 and a host in capitals", [] (juce::var& p)
            { installer (p).setProperty ("url", "https://FILES.example.com:443/k.tar.gz"); } },
        { "nesting as deep as allowed", [] (juce::var& p)
            {
                // 27 arrays around the number 1, plus the payload object that holds them, make 28
                // levels. The row also shows that an extra key is tolerated.
                juce::var deep = 1;
                for (int i = 0; i < 27; ++i)
                    deep = juce::Array<juce::var> { deep };
                p.getDynamicObject()->setProperty ("extra", deep);
            } },
    };

    for (const auto& [name, change] : cases)
    {
        SCOPED_TRACE (name);
        const auto opened = openManifest (listWith (change), testKey(), false);
        EXPECT_EQ (opened.refusal, Refusal::none) << opened.reason;
    }
}

/** A signed list whose installer size, or schema, is the given text as it stands in the JSON. */
juce::String listWithRawNumber (const char* key, const juce::String& number)
{
    auto p = signer::payload();
    // A number set on the tree would be written in the JSON writer's own form, which could not
    // give text such as 1e000. So a marker string goes in first and is swapped afterwards.
    const auto marker = juce::String ("number-goes-here");

    if (juce::String (key) == "size")
        installer (p).setProperty ("size", marker);
    else
        p.getDynamicObject()->setProperty (key, marker);

    // The marker's quotes are replaced with it, so the quoted marker becomes a bare 1e000, and a
    // row that wants a string brings its own quotes. The swap comes before signing, so the
    // signature covers the raw text.
    return signer::signedList (signer::text (p).replace ("\"" + marker + "\"", number));
}

/** An unsigned envelope, read before any signature is checked, holding the number as it stands. */
juce::String envelopeWithRawNumber (const juce::String& number)
{
    // The signature is empty, so a number the parser may read leads on to notSigned, while one
    // that is stopped gives badFormat. That difference tells the two outcomes apart.
    return R"({"format":"kest-update-manifest/1","payload":"e30=","signature":"","n":)" + number + "}";
}

/** The size of the accepted linux-x64 installer, 0 when the list holds none. */
juce::int64 installerSize (const Opened& opened)
{
    const auto product = opened.manifest.products.find ("Keelmark");
    // Zero is no valid size, so it cannot be mistaken for that of an accepted installer.
    if (product == opened.manifest.products.end())
        return 0;

    const auto found = product->second.installers.find ("linux-x64");
    return found == product->second.installers.end() ? 0 : found->second.size;
}

TEST (OpenManifest, LongNumbersAreRefusedBeforeTheParserReadsThem)
{
    // A payload that is not parsed yields no schema, so it gets the same reason as a wrong one. In
    // the size rows, where the schema is right, this shows that the number was stopped first; a
    // number that was read and rejected gives noSize.
    const juce::String unreadablePayload ("unknown update list schema");
    const auto noSize = juce::String ("Keelmark linux-x64: no size");

    // The limit counts digits, not value. 999999999999999999 has 18 digits, is read, and is then
    // refused as a size above 4 GiB; 9223372036854775808 has 19 and is stopped. Leading zeros
    // count too: 000000004294967296 is exactly 18 digits and gives 4294967296. Among exponents,
    // 1e000 is read and 1e0000 is not.
    const struct
    {
        const char* where; // "size", "schema" or "envelope"
        const char* number;
        Refusal refusal;
        juce::String reason;
        juce::int64 size; // of the accepted installer
    } cases[] = {
        // The parser wraps this to 1, which would be accepted.
        { "size", "18446744073709551617", Refusal::badContent, unreadablePayload, 0 },
        { "size", "99999999999999999999", Refusal::badContent, unreadablePayload, 0 },
        { "size", "9223372036854775808", Refusal::badContent, unreadablePayload, 0 },
        { "size", "-9223372036854775808", Refusal::badContent, unreadablePayload, 0 },
        { "size", "1e99999999999", Refusal::badContent, unreadablePayload, 0 },
        { "size", "1e0000", Refusal::badContent, unreadablePayload, 0 },
        // The longest integer part read is 18 digits, the longest exponent 3.
        { "size", "999999999999999999", Refusal::badContent, noSize, 0 },
        { "size", "1e000", Refusal::badContent, noSize, 0 },
        { "size", "4294967296", Refusal::none, {}, 4294967296LL },
        { "size", "000000004294967296", Refusal::none, {}, 4294967296LL },
        // Read as an integer without cutting it to 32 bits, where 4294967297 becomes 1.
        { "schema", "4294967297", Refusal::badContent, unreadablePayload, 0 },
        { "schema", "\"4294967297\"", Refusal::badContent, unreadablePayload, 0 },
        { "schema", "\"-2147483648\"", Refusal::badContent, unreadablePayload, 0 },
        { "schema", "\"99999999999999999999\"", Refusal::badContent, unreadablePayload, 0 },
        { "schema", "1e300", Refusal::badContent, unreadablePayload, 0 },
        { "schema", "1e999", Refusal::badContent, unreadablePayload, 0 },
        { "schema", "1.5", Refusal::none, {}, 1234 },
        { "schema", "\"1\"", Refusal::none, {}, 1234 },
        // Unsigned envelopes are parsed before anything else is looked at.
        { "envelope", "99999999999999999999", Refusal::badFormat, notOurs, 0 },
        { "envelope", "9223372036854775808", Refusal::badFormat, notOurs, 0 },
        { "envelope", "-9223372036854775808", Refusal::badFormat, notOurs, 0 },
        { "envelope", "1e99999999999", Refusal::badFormat, notOurs, 0 },
        { "envelope", "[1,2.5e-0200000000000000000000999]", Refusal::badFormat, notOurs, 0 },
        // 19 digits, though this one would fit: one rule for every reader.
        { "envelope", "9223372036854775807", Refusal::badFormat, notOurs, 0 },
        { "envelope", "999999999999999999", Refusal::notSigned, "the update list is not signed", 0 },
        { "envelope", "-1.5e-308", Refusal::notSigned, "the update list is not signed", 0 },
        // Digits inside strings are no numbers.
        { "envelope", "\"99999999999999999999e99999999999\"", Refusal::notSigned, "the update list is not signed", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.where) + " " + c.number);
        // Rows marked "envelope" put the number outside the signed payload; the others are signed
        // with it inside.
        const auto list = juce::String (c.where) == "envelope" ? envelopeWithRawNumber (c.number) : listWithRawNumber (c.where, c.number);
        const auto opened = openManifest (list, testKey(), false);
        EXPECT_EQ (opened.refusal, c.refusal);
        EXPECT_EQ (opened.reason, c.reason);
        // Refused rows expect 0. Accepted schema rows expect 1234, the size the payload already
        // had.
        EXPECT_EQ (installerSize (opened), c.size);
    }
}

TEST (OpenManifest, OneBadProductRefusesTheWholeList)
{
    auto p = signer::payload();
    auto other = signer::payload();
    product (other).setProperty ("version", "x");
    p["products"].getDynamicObject()->setProperty ("Other", other["products"]["Keelmark"]);

    const auto opened = openManifest (signer::signedList (signer::text (p)), testKey(), false);
    EXPECT_EQ (opened.refusal, Refusal::badContent);
    // The reason names the key "Other", under which the spoiled copy was added, so the fault can
    // be told from the good entry beside it.
    EXPECT_EQ (opened.reason, "Other: no name or version");
}

TEST (OpenManifest, PlainLoopbackInstallersOnlyWhenAllowed)
{
    const auto list = listWith ([] (juce::var& p)
        { installer (p).setProperty ("url", "http://127.0.0.1:8080/k.tar.gz"); });

    EXPECT_EQ (openManifest (list, testKey(), false).refusal, Refusal::badContent);
    EXPECT_EQ (openManifest (list, testKey(), true).refusal, Refusal::none);
}

TEST (CoreDetail, Hex64AndRefuse)
{
    // 16 digits four times make 64. The next lines fail by one capital, by one digit too many and
    // by being empty.
    EXPECT_TRUE (core_detail::isHex64 (juce::String::repeatedString ("0123456789abcdef", 4)));
    EXPECT_FALSE (core_detail::isHex64 (juce::String::repeatedString ("0123456789abcdeF", 4)));
    EXPECT_FALSE (core_detail::isHex64 (juce::String::repeatedString ("a", 65)));
    EXPECT_FALSE (core_detail::isHex64 ({}));

    const auto r = core_detail::refuse (Refusal::notSigned, "why");
    EXPECT_EQ (r.refusal, Refusal::notSigned);
    EXPECT_EQ (r.reason, "why");
    EXPECT_TRUE (r.manifest.products.empty());
}

TEST (BuildSettings, TheCompiledInKeyIsNotTheTestKey)
{
    // The keys have to differ, or a list signed for a test would pass in a real build.
    EXPECT_NE (kUpdatePublicKey, signer::testKeys().publicKey);
    EXPECT_NE (kUpdatePublicKey, PublicKey {});
    // A group size of 0 puts no spaces between the bytes, so 32 bytes give 64 digits in a row.
    EXPECT_EQ (juce::String::toHexString (signer::testKeys().publicKey.data(), 32, 0), testkey::publicHex);

    // The real key refuses a list the test key signed.
    EXPECT_EQ (openManifest (signer::signedList (signer::text (signer::payload())), kUpdatePublicKey, false).refusal,
        Refusal::badSignature);
}

TEST (BuildSettings, TheListAddressIsHttpsOnTheUpdatePath)
{
    // Scheme and path are pinned here, the host in between is not.
    const auto address = orvane::settings::updateListAddress();
    EXPECT_TRUE (address.startsWith ("https://"));
    EXPECT_TRUE (address.endsWith ("/updates/manifest.json"));
    // The expected key is that of Linux on x64, so this holds in a build for that platform.
    EXPECT_EQ (orvane::settings::platformKey(), "linux-x64");
}
} // namespace
