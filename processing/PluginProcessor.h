#pragma once

#include "DovaSettings.h"
#include "MidiLearnManager.h"
#include "Parameters.h"
#include "PhaseEngine.h"
#include "UndoHistory.h"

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

    /** Returns to preset 0 "Init" as one undo step. */
    void resetToDefaults();

    /** "user:" and the user preset name, or "program:" and the current program. */
    juce::String presetTag() const;
    /** Restores the user preset name or the current program from a preset tag. */
    void applyPresetTag (const juce::String& tag);

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** The current control values; callable from any thread. */
    DovaSettings readSettings() const;

    /** True when input bus 1 exists, is enabled and has channels: the reference is in use. */
    bool sidechainConnected() const;

    /** Held by every operation that edits the state tree, the mappings, the histories or the
        program (message thread) and by state saving and restoring (any host thread); never by
        the audio thread. */
    juce::CriticalSection stateLock;

    /** Name of the user preset file last saved or loaded; empty while a factory program is current. */
    juce::String userPresetName;
    juce::AudioProcessorValueTreeState apvts;
    PhaseEngine engine;
    /** Index of the current factory program; the host may read it from any thread. */
    std::atomic<int> currentProgram { 0 };
    dova::UndoHistory undoHistory;
    MidiLearnManager midiLearn;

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
