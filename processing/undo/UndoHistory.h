#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace dova
{
    /** One recorded state: every parameter's normalised value and the preset tag it came from. */
    struct Snapshot
    {
        std::vector<float> values;
        juce::String tag;

        /** Same size, every value equal as a float, same tag. */
        bool operator== (const Snapshot& other) const;
        bool operator!= (const Snapshot& other) const { return ! operator== (other); }
    };

    /** Whole-state undo and redo for one processor's parameters, fed by gesture starts. */
    class UndoHistory : private juce::AudioProcessorParameter::Listener
    {
    public:
        /** The history of one compare slot. */
        struct Stacks
        {
            std::vector<Snapshot> undoStack;
            std::vector<Snapshot> redoStack;
            Snapshot now;
        };

        /** Listens to every parameter of processor. operationsLock, when given, is taken by every
            operation but a gesture start's own checkpoint, so another thread holding it (a state
            save or restore) keeps the history and the parameters still without costing a
            gesture its undo step. */
        UndoHistory (juce::AudioProcessor& processor, int maxDepth, const juce::CriticalSection* operationsLock = nullptr);
        ~UndoHistory() override;

        /** The live state. */
        Snapshot capture() const;
        /** Records the live state as an undo step. */
        void checkpoint();
        /** Goes back to the newest recorded state that differs from the live one. */
        void undo();
        /** Re-applies the state most recently undone. */
        void redo();
        /** Index into the undo stack of the newest entry that differs from the live state, or -1. */
        int firstDifferentFromNow() const;
        /** Writes a snapshot into the parameters, inside gestures, and restores its tag. */
        void apply (const Snapshot& snapshot);
        /** Forgets the redo stack once the live state has moved away from the last recorded one. */
        void dropStaleFuture();
        /** Empties the live stacks. */
        void clear();

        /** True while Undo would change something. */
        bool canUndo() const;
        /** True while Redo would change something. */
        bool canRedo() const;

        std::function<juce::String()> tagGetter;
        std::function<void (const juce::String&)> tagApplier;

    private:
        void parameterValueChanged (int index, float value) override;
        void parameterGestureChanged (int index, bool starting) override;

        struct Held;
        void dropStaleFutureHeld();
        void checkpointHeld();

        juce::CriticalSection ownOperationsLock;
        const juce::CriticalSection& operationsLock;
        /** Guards the stacks alone; taken after operationsLock, and by gesture starts without it. */
        juce::CriticalSection lock;

        std::vector<juce::AudioProcessorParameter*> parameters;
        std::vector<bool> excluded;
        bool applying = false;

    public:
        /** While above 0, gesture starts take no checkpoint. Raised from any thread, hence atomic. */
        std::atomic<int> suspendCount { 0 };
        Stacks stacks;
        int maxDepth = 128;

    private:
        JUCE_DECLARE_NON_COPYABLE (UndoHistory)
    };

    /** Raises an undo history's suspend counter for its own lifetime. */
    class ScopedUndoSuspend
    {
    public:
        explicit ScopedUndoSuspend (UndoHistory& h) : history (h) { ++history.suspendCount; }
        ~ScopedUndoSuspend() { --history.suspendCount; }

    private:
        UndoHistory& history;
        JUCE_DECLARE_NON_COPYABLE (ScopedUndoSuspend)
    };
}
