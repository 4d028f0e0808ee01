#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** Learns MIDI controllers for parameters and turns learned controllers into parameter changes.

    The audio thread only reads a lock-free table and pushes into a lock-free FIFO; a 60 Hz timer on
    the message thread writes the values and completes learning.
*/
class MidiLearnManager : private juce::Timer
{
public:
    /** One learned controller: number 0..127 and channel 1..16 when usable. */
    struct Mapping
    {
        int cc = -1;
        int ch = -1;
        juce::String paramID;
    };

    enum class State : int
    {
        idle = 0,
        listening = 1,
        captured = 2,
        learned = 3
    };

    /** One normalised value on its way to the message thread. */
    struct PendingValue
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float value = 0.0f;
    };

    static constexpr int fifoSize = 512;

    /** Binds to the parameter tree and starts the timer. treeLock, when given, is taken by every
        message-thread operation (the timer only tries it), so a host thread saving or restoring
        the state can hold it off. */
    explicit MidiLearnManager (juce::AudioProcessorValueTreeState& apvts, const juce::CriticalSection* treeLock = nullptr);
    ~MidiLearnManager() override;

    /** Audio thread: catches a controller while listening, otherwise queues learned controllers. */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    /** Message thread, 60 Hz: applies queued values and moves a caught controller to captured. */
    void timerCallback() override;

    /** Writes every queued value into its parameter. */
    void applyPendingValues();

    /** Begins listening for a controller. */
    void startLearn();
    /** Stores the caught controller as the mapping of paramID. */
    void completeLearn (const juce::String& paramID);
    /** Stops learning. */
    void cancel();
    /** Sets the learn state and notifies. */
    void setState (State newState);

    /** Removes every mapping. */
    void clearAllMappings();
    /** Removes the mappings of one parameter. */
    void removeMapping (const juce::String& paramID);
    /** True, with controller and channel, when paramID has a mapping. */
    bool getMappingFor (const juce::String& paramID, int& cc, int& ch) const;

    /** Rebuilds the audio thread's table from the mappings. */
    void rebuildAtomicTable();
    /** Writes the mappings into the parameter tree's state. */
    void saveToState();
    /** Reads the mappings back from the parameter tree's state. */
    void restoreFromState();

    /** Audio thread: queues one value when there is room. */
    void pushValue (juce::RangedAudioParameter* parameter, float value) noexcept;

    /** A copy of the mappings, in the order they were learned or restored. */
    std::vector<Mapping> getMappings() const;

    /** Called after every change of state. */
    std::function<void()> onStateChange;

private:
    void notify();

    juce::AudioProcessorValueTreeState& apvts;
    std::vector<Mapping> mappings;
    std::array<std::array<std::atomic<juce::RangedAudioParameter*>, 128>, 16> atomicTable {};
    juce::AbstractFifo fifo { fifoSize };
    std::array<PendingValue, fifoSize> pendingValues {};
    std::atomic<bool> hasCandidate { false };
    std::atomic<int> candidateCc { -1 };
    std::atomic<int> candidateChannel { -1 };
    std::atomic<int> audioState { static_cast<int> (State::idle) };

    juce::CriticalSection ownLock;
    const juce::CriticalSection& lock;

public:
    /** The learn state, read by the editor on the message thread. */
    State state = State::idle;
    int learnedCc = -1;
    int learnedChannel = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnManager)
};
