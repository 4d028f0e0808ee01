#pragma once

#include "DovaSettings.h"
#include "Parameters.h"
#include "PhaseEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in instance: buses, parameters and the audio road into the engine. */
class DovaProcessor : public juce::AudioProcessor
{
public:
    DovaProcessor();
    ~DovaProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** The current control values; callable from any thread. */
    DovaSettings readSettings() const;

    /** True when input bus 1 exists, is enabled and has channels: the reference is in use. */
    bool sidechainConnected() const;

    juce::AudioProcessorValueTreeState apvts;
    PhaseEngine engine;

    /** Set by the editor's SUM and NULL keys (ListenMode values); only read here. */
    std::atomic<int> listenMode { static_cast<int> (ListenMode::off) };

private:
    static BusesProperties makeBuses();

    std::atomic<float>* polarityValue = nullptr;
    std::atomic<float>* delayValue = nullptr;
    std::atomic<float>* fineValue = nullptr;
    std::atomic<float>* rotateValue = nullptr;
    std::atomic<float>* centerValue = nullptr;
    std::atomic<float>* trimValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovaProcessor)
};
