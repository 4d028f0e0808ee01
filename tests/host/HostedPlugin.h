#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built VST3 bundle through the framework's VST3 hosting, as a host would. */
struct HostedPlugin
{
    /** The bundle folder the build produced. */
    static juce::File bundle();

    /** The bundle's one plug-in description; fails the current test when there is none. */
    static juce::PluginDescription describe();

    /** A new instance at the given rate and block size, or null with the host's error message. */
    static std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize,
                                                              juce::String& error);

    /** The plug-in's own state block, taken out of the host's wrapping of it. */
    static juce::MemoryBlock pluginState (juce::AudioPluginInstance& instance);

    /** Hands the plug-in exactly these bytes as its state, wrapped as the host wraps them. */
    static void setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block);

    /** The plug-in's own parameter by its ID, skipping the wrapper's hidden controller parameters. */
    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const juce::String& id);
};
