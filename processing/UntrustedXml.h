#pragma once

#include <juce_core/juce_core.h>

namespace dova
{
    /** True when the text declares a document type or entities; such text is never parsed,
        since the framework's parser expands internal entities without limit. */
    bool declaresEntities (const juce::String& text);

    /** True when a processing instruction follows the XML declaration: the framework's parser
        loops for ever on one inside element content followed by text. */
    bool hasInnerProcessingInstruction (const juce::String& text);

    /** Parses text that came from outside (host state, preset files): null when it declares
        entities, holds an inner processing instruction, repeats an attribute or does not parse.
        Nothing outside the text is ever read. */
    std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

    /** The document inside a state block written by juce::AudioProcessor::copyXmlToBinary,
        parsed as untrusted text; null for anything else. */
    std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int sizeInBytes);
}
