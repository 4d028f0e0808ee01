/*
 * Checks that XML from outside becomes a tree only when it passes the limits and checks in dova,
 * and that ordinary documents still get through. Most tests walk a table of inputs with expected
 * outcomes and print the row on a mismatch. Text goes straight to parseUntrustedXml, raw bytes
 * must first become text through xmlTextFromBytes, and state blocks go to xmlFromStateBlock with
 * the header that blockOfBytes puts in front. The tests share no mutable state, so their order
 * does not matter.
 */
#include "UntrustedXml.h"

#include <gtest/gtest.h>

namespace
{
    // Lays out a state block: a four-byte number, the length with the closing zero counted in, the
    // bytes themselves, then that zero. writeInt is little-endian, so "<Keelmark/>" (11 bytes)
    // gets the length 12 as 0c 00 00 00 in bytes 4 to 7, and the whole block is 20 bytes. The
    // single-byte patches further down depend on this layout.
    juce::MemoryBlock blockOfBytes (const std::string& bytes)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) bytes.size() + 1);
        out.write (bytes.data(), bytes.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }
}

// Accepted and refused documents share one table, so a check grown too strict fails here just as
// one grown too loose does.
TEST (UntrustedXml, RefusesWhatTheParserCannotBeTrustedWith)
{
    const struct { const char* what; const char* text; bool parses; } cases[] = {
        { "plain document", R"(<Keelmark program="1"><PARAM id="delay" value="2"/></Keelmark>)", true },
        { "with declaration", R"(<?xml version="1.0" encoding="UTF-8"?>  <Keelmark/>)", true },
        { "comment", R"(<Keelmark><!-- note --><PARAM id="delay" value="2"/></Keelmark>)", true },
        { "entity declarations", R"(<!DOCTYPE K [<!ENTITY a "x">]><K>&a;</K>)", false },
        { "doctype in lower case", R"(<!doctype K><K/>)", false },
        { "external entity", R"(<!DOCTYPE K SYSTEM "/etc/passwd"><K/>)", false },
        // The framework's parser never returns from this one.
        { "processing instruction before text", R"(<Keelmark><?pi?>text</Keelmark>)", false },
        { "second declaration", R"(<?xml version="1.0"?><K><?xml version="1.0"?></K>)", false },
        // Value trees read the first, writers keep the last: such a state would not read back.
        { "repeated attribute", R"(<Keelmark><PARAM id="center" value="300" value="nan"/></Keelmark>)", false },
        { "repeated root attribute", R"(<Keelmark program="1" program="2"/>)", false },
        { "not XML", "just text", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dova::parseUntrustedXml (juce::String::fromUTF8 (c.text)) != nullptr, c.parses) << c.what;
}

TEST (UntrustedXml, StateBlocksAreCheckedBeforeDecoding)
{
    // The bytes are a std::string because a row may hold a zero. "zero inside" gives its size of
    // 15 explicitly: 11 characters, the zero and three bytes after it. The text ends at that zero,
    // so the invalid bytes behind it are no reason to refuse. "beyond U+10FFFF" is the first value
    // past the limit: f4 90 80 80 decodes to 0x110000.
    const struct { const char* what; std::string bytes; bool parses; } cases[] = {
        { "valid", "<Keelmark program=\"1\"/>", true },
        { "non-ASCII name", "<Keelmark preset=\"user:B\xc3\xa4ss\"/>", true },
        // A lead byte of 0xff makes the decoder step over the terminating zero.
        { "invalid UTF-8", "<Keelmark preset=\"user:\xff\xff\xff\xff\xff\xff\"/>", false },
        { "cut multi-byte character", "<Keelmark preset=\"\xe2\x82\"/>", false },
        { "zero inside", std::string ("<Keelmark/>\0\xff\xff\xff", 15), true },
        { "four-byte character", "<Keelmark preset=\"user:\xf0\x9f\x8e\xb8\"/>", true },
        { "tab, line feed and carriage return", "<Keelmark\tprogram=\"1\"\r\n/>", true },
        // Decodes to a control character: the tree would save a name it can never read back.
        { "overlong two-byte form", "<Keelmark><PAR\xc1\xb2 id=\"fine\" value=\"0\"/></Keelmark>", false },
        { "overlong three-byte form", "<Keelmark preset=\"\xe0\x81\xb2\"/>", false },
        { "surrogate", "<Keelmark preset=\"\xed\xa0\x80\"/>", false },
        { "beyond U+10FFFF", "<Keelmark preset=\"\xf4\x90\x80\x80\"/>", false },
        { "control character", "<Keelmark><PAR\x01 id=\"fine\" value=\"0\"/></Keelmark>", false },
    };

    for (const auto& c : cases)
    {
        const auto block = blockOfBytes (c.bytes);
        EXPECT_EQ (dova::xmlFromStateBlock (block.getData(), (int) block.getSize()) != nullptr, c.parses) << c.what;
    }

    // Headers that lie about the length, or are not there at all.
    const auto good = blockOfBytes ("<Keelmark/>");
    // The unaltered block has to parse first; otherwise the refusals below would say nothing about
    // the size or pointer that was changed.
    EXPECT_NE (dova::xmlFromStateBlock (good.getData(), (int) good.getSize()), nullptr);
    // Eight bytes cover just the two header fields, leaving no text to read.
    EXPECT_EQ (dova::xmlFromStateBlock (good.getData(), 8), nullptr);
    EXPECT_EQ (dova::xmlFromStateBlock (nullptr, 100), nullptr);
    EXPECT_EQ (dova::xmlFromStateBlock (good.getData(), -5), nullptr);

    auto longer = good;
    // Byte 4 is the low byte of the length, so 12 becomes 255 while the block still has 20 bytes.
    longer[4] = (char) 0xff; // length far beyond the block: only the block is read
    EXPECT_NE (dova::xmlFromStateBlock (longer.getData(), (int) longer.getSize()), nullptr);
    auto negative = good;
    // Byte 7 is the high byte of the length. Setting its top bit turns 12 into 0x8000000c,
    // negative as an int, and that is refused where a length merely too large is not.
    negative[7] = (char) 0x80;
    EXPECT_EQ (dova::xmlFromStateBlock (negative.getData(), (int) negative.getSize()), nullptr);
}

TEST (UntrustedXml, DeepNestingAndCrowdedElementsAreRefusedBeforeParsing)
{
    // Builds depth levels around inner: nested (2, "x") is "<a><a>x</a></a>". An element passed as
    // inner therefore sits at depth + 1, which is why the "<b>" row, wrapped in the full limit,
    // must be refused.
    const auto nested = [] (int depth, const juce::String& inner = {})
    {
        return juce::String::repeatedString ("<a>", depth) + inner + juce::String::repeatedString ("</a>", depth);
    };

    const auto withAttributes = [] (int count)
    {
        juce::MemoryOutputStream element;
        element << "<Keelmark";
        // The index makes every name different (a0, a1, a2), so a refusal comes from the number of
        // attributes and not from the rule against repeated ones.
        for (int i = 0; i < count; ++i)
            element << " a" << i << "=\"" << i << "\"";
        element << "/>";
        return element.toString();
    };

    // The limits come from the constants in dova, with one row exactly at each and one just past
    // it, so changing a constant moves the rows along with it.
    const struct { const char* what; juce::String text; bool parses; } cases[] = {
        { "at the depth limit", nested (dova::maxNestingDepth), true },
        { "one level deeper", nested (dova::maxNestingDepth + 1), false },
        // Far deeper than any stack can take: refused without recursing.
        { "three hundred thousand levels", nested (300000), false },
        { "self-closing elements do not nest", "<K>" + juce::String::repeatedString ("<a/>", 10000) + "</K>", true },
        { "closed siblings do not nest", "<K>" + juce::String::repeatedString ("<a></a>", 10000) + "</K>", true },
        { "markup in comments and CDATA is not counted",
          "<K><!--" + nested (100) + "--><![CDATA[" + nested (100) + "]]></K>", true },
        { "a quoted > does not end the tag", nested (dova::maxNestingDepth, "<b v=\"x>/\"></b>"), false },
        { "at the attribute limit", withAttributes (dova::maxAttributesPerElement), true },
        { "one attribute more", withAttributes (dova::maxAttributesPerElement + 1), false },
        { "a hundred thousand attributes", withAttributes (100000), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dova::parseUntrustedXml (c.text) != nullptr, c.parses) << c.what;
}

TEST (UntrustedXml, OnlyWellFormedReferencesArePassedToTheParser)
{
    // The framework's parser steps over the end of a text that stops inside "&#x" and hex digits,
    // and parses an unknown entity's name as a nested document whose end it overruns the same way.
    const struct { const char* text; bool unsafe; } cases[] = {
        { "<Keelmark>&#x", true },
        { "<Keelmark>&#X", true },
        { "<Keelmark>&#x4b", true },
        { "<Keelmark a=\"&#xFFFFFFFFFF", true },
        { "<K>&<K>&#x2a;</K>", true },
        { "<K>&name;</K>", true },
        { "<K>& </K>", true },
        { "<K>&#;</K>", true },
        { "<K>&#x;</K>", true },
        { "<K>&#x4g;</K>", true },
        { "<K>&#0;</K>", true },
        { "<K>&#xD800;</K>", true },
        { "<K>&#x110000;</K>", true },
        { "<K>&#123456789;</K>", true },
        { "<K a=\"&amp;&lt;&gt;&quot;&apos;\">&AMP;&#x4b;&#75;&#9;&#x10FFFF;</K>", false },
        // A comment's or CDATA's "&" counts too: "<!--" inside an attribute value starts no
        // comment, and only the parser knows which is which.
        { "<K a=\"<!--\">&<K>&#x2a;</K><!-- -->", true },
        { "<K><!-- & --></K>", true },
        { "<K><!-- &amp; --><![CDATA[ &lt; ]]></K>", false },
        { "<K>no references</K>", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (dova::hasUnsafeReference (c.text), c.unsafe) << c.text;
        // The check runs one way only. Having no unsafe reference does not make a text parse: the
        // empty row is false here, yet parseUntrustedXml returns null for it.
        if (c.unsafe)
        {
            EXPECT_EQ (dova::parseUntrustedXml (c.text), nullptr) << c.text;
        }
    }

    // Shows that valid references are let through to a tree, which the loop above does not check.
    EXPECT_NE (dova::parseUntrustedXml ("<Keelmark a=\"&#x4b;&amp;\"/>"), nullptr);
}

TEST (UntrustedXml, BytesBecomeTextOnlyWhenStrictUtf8)
{
    // A null text marks bytes that must be refused. Unlike in a state block, a zero byte is not an
    // end here: "<K/>" with its zero, five bytes in all, is refused as a whole.
    const struct { const char* what; std::string bytes; const char* text; } cases[] = {
        { "plain", "<K/>", "<K/>" },
        { "byte order mark dropped", "\xef\xbb\xbf<K/>", "<K/>" },
        { "two-byte character", "<K a=\"\xc3\xa4\"/>", "<K a=\"\xc3\xa4\"/>" },
        { "overlong form", "<K a=\"\xc0\xae\"/>", nullptr },
        { "lone continuation byte", "<K a=\"\x80\"/>", nullptr },
        { "cut at the end", "<K/>\xe2\x82", nullptr },
        { "zero byte", std::string ("<K/>\0", 5), nullptr },
    };

    for (const auto& c : cases)
    {
        const auto text = dova::xmlTextFromBytes (c.bytes.data(), c.bytes.size());
        // Has to be an ASSERT: the row's expected text is compared by dereferencing the optional,
        // which must not happen when it is empty.
        ASSERT_EQ (text.has_value(), c.text != nullptr) << c.what;
        if (c.text != nullptr)
        {
            EXPECT_EQ (*text, juce::String::fromUTF8 (c.text)) << c.what;
        }
    }

    EXPECT_FALSE (dova::xmlTextFromBytes (nullptr, 4).has_value());
}
