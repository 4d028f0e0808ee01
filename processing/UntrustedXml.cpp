#include "UntrustedXml.h"

namespace dova
{
    bool declaresEntities (const juce::String& text)
    {
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
    {
        if (text.isEmpty() || declaresEntities (text))
            return {};

        // Built from the string alone: the document has no input source to resolve names against.
        juce::XmlDocument document (text);
        return document.getDocumentElement();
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
        return parseUntrustedXml (juce::String::fromUTF8 (text, juce::jmin (sizeInBytes - 8, length)));
    }
}
