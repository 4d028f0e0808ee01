/*
 * Loads the VST3 binary named at build time through JUCE's hosting classes and gives tests access
 * to its parameters and state. Creation goes from the bundle path to a scanned description and
 * then to an instance, with a new scan for each call. The two state functions mirror each other:
 * one unwraps the plug-in's bytes from the host's XML, the other wraps them again.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

juce::File HostedPlugin::bundle()
{
    // <bundle>/Contents/x86_64-linux/<name>.so
    return juce::File (KEELMARK_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::PluginDescription HostedPlugin::describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());

    // EXPECT_EQ records a failure but does not return, so the empty case still needs a value;
    // getFirst would be null there.
    EXPECT_EQ (found.size(), 1) << bundle().getFullPathName();
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::create (double sampleRate, int blockSize, juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    // The manager takes ownership of the format.
    formats.addFormat (new juce::VST3PluginFormat());
    return formats.createPluginInstance (describe(), sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* HostedPlugin::parameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    // Hosts see numeric IDs; the names identify our seven.
    static const std::map<juce::String, juce::String> names {
        { "polarity", "Polarity" }, { "delay", "Delay" }, { "fine", "Fine" }, { "rotate", "Rotate" },
        { "center", "Center" }, { "trim", "Trim" }, { "bypass", "Bypass" }
    };

    const auto it = names.find (id);
    if (it == names.end())
        return nullptr;

    // Matching is by display name, so a parameter renamed in the plug-in gives null here, just
    // like an unknown ID.
    for (auto* p : instance.getParameters())
        if (p->getName (64) == it->second)
            return p;

    return nullptr;
}

juce::MemoryBlock HostedPlugin::pluginState (juce::AudioPluginInstance& instance)
{
    // The host keeps the component's state as Base64 text in its own XML document.
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    // Stays empty when the host state is not XML or has no IComponent child.
    juce::MemoryBlock block;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            block.fromBase64Encoding (component->getAllSubText());

    return block;
}

void HostedPlugin::setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    juce::XmlElement xml ("VST3PluginState");
    // MemoryBlock's text form is JUCE's own, with the size in front, so it must be read back by
    // fromBase64Encoding and not by a standard Base64 decoder.
    xml.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}
