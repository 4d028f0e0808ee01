#pragma once

#include "DovaSettings.h"
#include "MidiLearnManager.h"
#include "Parameters.h"
#include "PhaseEngine.h"
#include "UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The plug-in instance: buses, parameters and the audio road into the engine. */
class DovaProcessor : public juce::AudioProcessor
{
    // First, so that they outlive every member handed them.
    /** Held by the undo, compare, program and preset operations (message thread, or a host
        choosing a program) and by state saves and restores (any host thread); never by the audio
        thread. A gesture start's checkpoint does not take it: it arrives holding a parameter's
        listener lock, which a restore holding this lock may be waiting for. */
    juce::CriticalSection stateLock;
    /** Guards the parameter tree's state and the MIDI mappings stored in it: MIDI learn edits
        them on the message thread while a host thread saves or restores. Taken after stateLock. */
    juce::CriticalSection treeLock;
    /** Guards userPresetName alone, so a gesture's checkpoint can read the preset tag while a host
        thread holds stateLock. Taken last; nothing else is taken under it. */
    juce::CriticalSection nameLock;

    juce::String userPresetName;

public:
    /** The A/B compare slots. */
    enum class Slot : int
    {
        A = 0,
        B = 1
    };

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

    /** Switches to the given compare slot; not an undo step. */
    void selectCompareSlot (Slot slot);
    /** Makes slot B equal to slot A. */
    void copyAToB();
    /** A copy of the stored slot, taken under compareLock. */
    dova::Snapshot getOtherSlot() const;
    /** The "COMPARE" tree of the saved state. */
    juce::ValueTree writeCompare() const;
    /** Reads a "COMPARE" tree into the stored slot and the active slot. */
    void readCompare (const juce::ValueTree& compare);

    /** The state to save in a user preset file: parameters and program, no MIDI mappings. */
    std::unique_ptr<juce::XmlElement> userPresetXml();
    /** Applies a user preset document as one undo step; false when it is not this plug-in's. */
    bool loadUserPresetState (const juce::XmlElement& xml, const juce::String& name);

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** The current control values; callable from any thread. */
    DovaSettings readSettings() const;

    /** True when input bus 1 exists, is enabled and has channels: the reference is in use. */
    bool sidechainConnected() const;

    /** Name of the user preset file last saved or loaded; empty while a factory program is current. */
    juce::String getUserPresetName() const;
    /** Sets the user preset name; callable from any thread. */
    void setUserPresetName (const juce::String& name);

    juce::AudioProcessorValueTreeState apvts;
    PhaseEngine engine;
    /** Index of the current factory program; the host may read it from any thread. */
    std::atomic<int> currentProgram { 0 };
    dova::UndoHistory undoHistory;
    MidiLearnManager midiLearn;
    /** The slot in use; written under compareLock, read by the editor. */
    std::atomic<Slot> activeSlot { Slot::A };

    /** Builds the plug-in's window; installed by the plug-in's entry point, which links the editor,
        so that this library never depends on it. */
    std::function<juce::AudioProcessorEditor* (DovaProcessor&)> editorFactory;

    /** Set by the editor's SUM and NULL keys (ListenMode values); only read here. */
    std::atomic<int> listenMode { static_cast<int> (ListenMode::off) };

private:
    static BusesProperties makeBuses();

    dova::Snapshot otherSlot;
    dova::UndoHistory::Stacks otherStacks;
    juce::CriticalSection compareLock;

    std::atomic<float>* polarityValue = nullptr;
    std::atomic<float>* delayValue = nullptr;
    std::atomic<float>* fineValue = nullptr;
    std::atomic<float>* rotateValue = nullptr;
    std::atomic<float>* centerValue = nullptr;
    std::atomic<float>* trimValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovaProcessor)
};
