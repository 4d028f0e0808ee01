// Objects with more keys than an update list needs are refused before the framework's parser sees
// them: it looks through an object's keys for every key it adds, so such an object costs seconds.

#include "JsonScreen.h"
#include "Manifest.h"
#include "support/ManifestSigner.h"

#include <gtest/gtest.h>

using namespace orvane::update;

namespace
{
constexpr int listCap = 1048576;

/** `count` keys "k0", "k1", … each holding 0, written into an open object, each after a comma. */
void addKeys (juce::MemoryOutputStream& out, int count)
{
    for (int i = 0; i < count; ++i)
        out << ",\"k" << i << "\":0";
}

/** A signed, valid list whose envelope holds `extra` keys besides its own three. */
juce::String envelopeWithExtraKeys (int extra)
{
    const auto list = signer::signedList (signer::text (signer::payload()));
    juce::MemoryOutputStream out;
    out << list.upToLastOccurrenceOf ("}", false, false);
    addKeys (out, extra);
    out << "}";
    return out.toString();
}

/** A signed list whose payload holds an object of `count` keys under an ignored key. */
juce::String payloadWithObjectOf (int count)
{
    const auto text = signer::text (signer::payload());
    juce::MemoryOutputStream out;
    out << text.upToLastOccurrenceOf ("}", false, false) << ",\"extra\":{\"first\":0";
    addKeys (out, count - 1);
    out << "}}";
    return signer::signedList (out.toString());
}

/** An unsigned envelope of key after key filling the most a fetch accepts. */
juce::String envelopeFillingTheCap()
{
    juce::MemoryOutputStream out;
    out << "{\"format\":\"" << manifestFormat << "\",\"payload\":\"AA==\"";

    for (int i = 0; out.getDataSize() + 16 < (size_t) listCap; ++i)
        out << ",\"" << i << "\":0";

    out << "}";
    return out.toString();
}

const juce::String notOurs ("not a Orvane update manifest");
const juce::String unknownSchema ("unknown update list schema");
} // namespace

TEST (JsonKeyCap, CountsTheKeysOfEachObjectOnItsOwn)
{
    struct Case
    {
        const char* text;
        int maxKeys;
        bool within;
    };

    const std::vector<Case> cases {
        { R"({"a":1,"b":2})", 2, true },
        { R"({"a":1,"b":2})", 1, false },
        { R"({"a":1,"a":2})", 1, false }, // a repeated key is parsed, and scanned for, all the same
        { R"({"a":{"b":1,"c":2}})", 2, true },
        { R"({"a":{"b":1,"c":2},"d":{"e":1}})", 2, true },
        { R"({"a":{"b":1,"c":2,"x":3},"d":4})", 2, false },
        { R"({"a":[1,2,3],"b":[{"c":1}]})", 2, true },
        { R"([{"a":1},{"b":1},{"c":1}])", 1, true },
        { R"({"a":"x:y:z"})", 1, true },
        { R"({"a":'x:y:z'})", 1, true },
        { R"({"a\":b":1})", 1, true },
        { R"({"a":1,"b":2)", 2, true }, // unclosed: the parser refuses it; nothing here to count
        { R"({"a":1,"b":2,"c)", 2, true },
        { "", 0, true },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.text);
        EXPECT_EQ (jsonSafeToParse (k.text, maxJsonNesting, k.maxKeys), k.within);
    }
}

TEST (JsonKeyCap, ListsWithTooManyKeysAreRefusedAsUnreadable)
{
    struct Case
    {
        const char* name;
        juce::String list;
        Refusal refusal;
        juce::String reason;
    };

    const std::vector<Case> cases {
        { "an unsigned envelope of 1 MiB of keys", envelopeFillingTheCap(), Refusal::badFormat, notOurs },
        { "an envelope one key over", envelopeWithExtraKeys (maxJsonKeys - 2), Refusal::badFormat, notOurs },
        { "an envelope with every key it may hold", envelopeWithExtraKeys (maxJsonKeys - 3), Refusal::none, {} },
        { "a signed payload object one key over", payloadWithObjectOf (maxJsonKeys + 1), Refusal::badContent, unknownSchema },
        { "a signed payload object with every key it may hold", payloadWithObjectOf (maxJsonKeys), Refusal::none, {} },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        const auto opened = openManifest (k.list, signer::testKeys().publicKey, false);
        EXPECT_EQ (opened.refusal, k.refusal);
        EXPECT_EQ (opened.reason, k.reason);
    }
}
