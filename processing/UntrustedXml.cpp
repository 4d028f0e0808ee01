#include "UntrustedXml.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace dova
{
    bool declaresEntities (const juce::String& text)
    {
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    bool hasInnerProcessingInstruction (const juce::String& text)
    {
        auto body = text.trimStart();

        if (body.startsWith ("<?xml"))
            body = body.fromFirstOccurrenceOf ("?>", false, false);

        return body.contains ("<?");
    }

    namespace
    {
        // The length of a safe reference starting at the "&" at i, or 0.
        size_t safeReferenceLength (std::string_view s, size_t i)
        {
            const auto end = s.find (';', i);

            if (end == std::string_view::npos)
                return 0;

            const auto body = s.substr (i + 1, end - i - 1);

            // The longest safe one, "#x" and eight digits.
            if (body.size() > 10)
                return 0;

            // The framework reads the predefined names in any case.
            const auto name = juce::String (body.data(), body.size());
            for (const auto* predefined : { "amp", "lt", "gt", "quot", "apos" })
                if (name.equalsIgnoreCase (predefined))
                    return end - i + 1;

            if (body.size() < 2 || body[0] != '#')
                return 0;

            const auto hex = body[1] == 'x' || body[1] == 'X';
            const auto digits = body.substr (hex ? 2 : 1);

            if (digits.empty() || digits.size() > 8)
                return 0;

            juce::int64 code = 0;

            for (const auto c : digits)
            {
                const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) c)
                                       : (c >= '0' && c <= '9' ? c - '0' : -1);
                if (digit < 0)
                    return 0;
                code = code * (hex ? 16 : 10) + digit;
            }

            // What a string can hold: no zero, no surrogates, nothing beyond U+10FFFF.
            if (code == 0 || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
                return 0;

            return end - i + 1;
        }
    }

    bool hasUnsafeReference (const juce::String& text)
    {
        // Every "&", comments and CDATA included: telling those apart needs the parser's own view
        // of the text ("<!--" inside an attribute value starts no comment), and this plug-in
        // writes neither.
        const std::string_view s (text.toRawUTF8(), text.getNumBytesAsUTF8());

        for (auto i = s.find ('&'); i != std::string_view::npos; i = s.find ('&', i))
        {
            const auto length = safeReferenceLength (s, i);

            if (length == 0)
                return true;

            i += length;
        }

        return false;
    }

    bool exceedsStructureLimits (const juce::String& text)
    {
        // The markup delimiters are ASCII, so the UTF-8 bytes can be scanned as they are.
        const std::string_view s (text.toRawUTF8(), text.getNumBytesAsUTF8());
        constexpr auto npos = std::string_view::npos;
        int depth = 0;
        size_t i = 0;

        const auto skipPast = [&] (std::string_view end)
        {
            const auto k = s.find (end, i);
            i = k == npos ? s.size() : k + end.size();
        };

        while ((i = s.find ('<', i)) != npos)
        {
            if (s.compare (i, 4, "<!--") == 0)
            {
                i += 4;
                skipPast ("-->");
                continue;
            }

            if (s.compare (i, 9, "<![CDATA[") == 0)
            {
                i += 9;
                skipPast ("]]>");
                continue;
            }

            if (s.compare (i, 2, "<?") == 0 || s.compare (i, 2, "<!") == 0)
            {
                i += 2;
                skipPast (">");
                continue;
            }

            const auto closing = s.compare (i, 2, "</") == 0;
            auto attributes = 0;
            char quote = 0;
            auto k = i + 1;

            for (; k < s.size(); ++k)
            {
                const auto c = s[k];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '=')
                {
                    ++attributes;
                }
                else if (c == '>')
                {
                    break;
                }
            }

            if (attributes > maxAttributesPerElement)
                return true;

            const auto selfClosing = k < s.size() && s[k - 1] == '/';

            if (closing)
                --depth;
            else if (! selfClosing && ++depth > maxNestingDepth)
                return true;

            i = k;
        }

        return false;
    }

    namespace
    {
        // The parser keeps a repeated attribute; value trees then read the first and XML writers
        // keep the last, so such a document would not read back as it was saved.
        bool hasRepeatedAttributes (const juce::XmlElement& element)
        {
            std::set<juce::String> names;
            const auto count = element.getNumAttributes();

            for (int i = 0; i < count; ++i)
                if (! names.insert (element.getAttributeName (i)).second)
                    return true;

            for (auto* child : element.getChildIterator())
                if (hasRepeatedAttributes (*child))
                    return true;

            return false;
        }
    }

    bool isXmlText (const char* text, size_t numBytes)
    {
        const auto* p = reinterpret_cast<const juce::uint8*> (text);
        const auto* end = p + numBytes;

        const auto continuation = [&] (const juce::uint8* q, juce::uint8 low = 0x80, juce::uint8 high = 0xbf)
        {
            return q < end && *q >= low && *q <= high;
        };

        while (p < end)
        {
            const auto c = *p;

            if (c < 0x80)
            {
                // XML allows no control characters but tab, line feed and carriage return.
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    return false;
                ++p;
            }
            else if (c >= 0xc2 && c <= 0xdf)
            {
                if (! continuation (p + 1))
                    return false;
                p += 2;
            }
            else if (c >= 0xe0 && c <= 0xef)
            {
                // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
                const auto low = c == 0xe0 ? (juce::uint8) 0xa0 : (juce::uint8) 0x80;
                const auto high = c == 0xed ? (juce::uint8) 0x9f : (juce::uint8) 0xbf;
                if (! continuation (p + 1, low, high) || ! continuation (p + 2))
                    return false;
                p += 3;
            }
            else if (c >= 0xf0 && c <= 0xf4)
            {
                // No overlong forms (F0 80..8F) and nothing above U+10FFFF (F4 90..BF).
                const auto low = c == 0xf0 ? (juce::uint8) 0x90 : (juce::uint8) 0x80;
                const auto high = c == 0xf4 ? (juce::uint8) 0x8f : (juce::uint8) 0xbf;
                if (! continuation (p + 1, low, high) || ! continuation (p + 2) || ! continuation (p + 3))
                    return false;
                p += 4;
            }
            else
            {
                // C0, C1 (overlong) and F5..FF never start a sequence; 80..BF cannot start one.
                return false;
            }
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
    {
        if (text.isEmpty() || declaresEntities (text) || hasInnerProcessingInstruction (text)
            || exceedsStructureLimits (text) || hasUnsafeReference (text))
            return {};

        // Built from the string alone: the document has no input source to resolve names against.
        juce::XmlDocument document (text);
        auto root = document.getDocumentElement();

        if (root == nullptr || hasRepeatedAttributes (*root))
            return {};

        return root;
    }

    std::optional<juce::String> xmlTextFromBytes (const void* data, size_t numBytes)
    {
        const auto* text = static_cast<const char*> (data);

        if (text == nullptr)
            return {};

        // Editors on some systems start UTF-8 files with a byte order mark.
        if (numBytes >= 3 && std::string_view (text, 3) == "\xef\xbb\xbf")
        {
            text += 3;
            numBytes -= 3;
        }

        // Invalid UTF-8 would let the framework's decoder step over the end of the text, and an
        // overlong sequence decodes to a control character that the tree would save but never read.
        if (! isXmlText (text, numBytes))
            return {};

        return juce::String::fromUTF8 (text, (int) numBytes);
    }

    std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int sizeInBytes)
    {
        // The framework's layout: magic number, text length, UTF-8 text.
        constexpr juce::uint32 magicXmlNumber = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        const auto* end = text + juce::jmin (sizeInBytes - 8, length);
        end = std::find (text, end, '\0');

        const auto decoded = xmlTextFromBytes (text, (size_t) (end - text));
        return decoded.has_value() ? parseUntrustedXml (*decoded) : nullptr;
    }
}
