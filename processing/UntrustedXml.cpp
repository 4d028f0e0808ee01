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

    std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
    {
        if (text.isEmpty() || declaresEntities (text) || hasInnerProcessingInstruction (text)
            || exceedsStructureLimits (text))
            return {};

        // Built from the string alone: the document has no input source to resolve names against.
        juce::XmlDocument document (text);
        auto root = document.getDocumentElement();

        if (root == nullptr || hasRepeatedAttributes (*root))
            return {};

        return root;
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

        // Invalid UTF-8 would let the framework's decoder step over the end of the text.
        if (! juce::CharPointer_UTF8::isValidString (text, (int) (end - text)))
            return {};

        return parseUntrustedXml (juce::String::fromUTF8 (text, (int) (end - text)));
    }
}
