#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace dova
{
    /** True when the text declares a document type or entities; such text is never parsed,
        since the framework's parser expands internal entities without limit. */
    bool declaresEntities (const juce::String& text);

    /** True when a processing instruction follows the XML declaration: the framework's parser
        loops for ever on one inside element content followed by text. */
    bool hasInnerProcessingInstruction (const juce::String& text);

    /** The framework's parser and value trees recurse once per nesting level (a deep enough
        document overflows the stack) and handle an element's attributes in quadratic time, so
        text from outside is held to these bounds; the plug-in's own documents stay far inside. */
    constexpr int maxNestingDepth = 64;
    constexpr int maxAttributesPerElement = 256;

    /** True when the text nests elements deeper than maxNestingDepth or gives one element more
        than maxAttributesPerElement attributes. Checked on the raw text, before any parsing. */
    bool exceedsStructureLimits (const juce::String& text);

    /** True when an "&" anywhere in the text starts anything but a predefined
        entity reference (amp, lt, gt, quot, apos) or a character reference to a character a
        string can hold, closed by ";". The framework's parser steps over the end of a text that
        stops inside a character reference, and parses the name of an unknown entity as a nested
        document, where the same happens at the end of the name. */
    bool hasUnsafeReference (const juce::String& text);

    /** Parses text that came from outside (host state, preset files): null when it declares
        entities, holds an inner processing instruction, exceeds the structure limits, holds an
        unsafe reference, repeats an attribute or does not parse.
        Nothing outside the text is ever read. */
    std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

    /** True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above
        U+10FFFF) holding no control character that XML forbids. */
    bool isXmlText (const char* text, size_t numBytes);

    /** The text of outside bytes (a preset file, a state block's text) when they pass isXmlText,
        after a leading byte order mark; nothing otherwise. No juce::String is made of bytes that
        fail: the framework's decoder reads and writes out of bounds on malformed UTF-8. */
    std::optional<juce::String> xmlTextFromBytes (const void* data, size_t numBytes);

    /** The document inside a state block written by juce::AudioProcessor::copyXmlToBinary,
        parsed as untrusted text; null for anything else. */
    std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int sizeInBytes);
}
