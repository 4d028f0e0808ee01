#include "UndoHistory.h"

namespace dova
{
    bool Snapshot::operator== (const Snapshot& other) const
    {
        // Exact on purpose: a NaN equals nothing, so a damaged entry is never skipped as "no change".
        return values == other.values && tag == other.tag;
    }

    UndoHistory::UndoHistory (juce::AudioProcessor& processor, int depth, const juce::CriticalSection* operations)
        : operationsLock (operations != nullptr ? *operations : ownOperationsLock)
        , maxDepth (depth)
    {
        for (auto* p : processor.getParameters())
        {
            parameters.push_back (p);
            excluded.push_back (false);
            p->addListener (this);
        }
    }

    UndoHistory::~UndoHistory()
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    Snapshot UndoHistory::capture() const
    {
        Snapshot s;
        s.values.reserve (parameters.size());

        for (size_t i = 0; i < parameters.size(); ++i)
            s.values.push_back (excluded[i] ? parameters[i]->getDefaultValue() : parameters[i]->getValue());

        if (tagGetter)
            s.tag = tagGetter();

        return s;
    }

    // The operations lock first, then the stacks' own.
    struct UndoHistory::Held
    {
        explicit Held (const UndoHistory& h) : operations (h.operationsLock), own (h.lock) {}

        const juce::ScopedLock operations;
        const juce::ScopedLock own;
    };

    void UndoHistory::dropStaleFuture()
    {
        const Held held (*this);
        dropStaleFutureHeld();
    }

    void UndoHistory::dropStaleFutureHeld()
    {
        if (! stacks.redoStack.empty() && capture() != stacks.now)
            stacks.redoStack.clear();
    }

    void UndoHistory::checkpoint()
    {
        const Held held (*this);
        checkpointHeld();
    }

    void UndoHistory::checkpointHeld()
    {
        dropStaleFutureHeld();
        auto s = capture();

        if (stacks.undoStack.empty() || stacks.undoStack.back() != s)
        {
            stacks.undoStack.push_back (s);

            if ((int) stacks.undoStack.size() > maxDepth)
                stacks.undoStack.erase (stacks.undoStack.begin());
        }

        stacks.now = std::move (s);
    }

    int UndoHistory::firstDifferentFromNow() const
    {
        const Held held (*this);
        const auto c = capture();

        for (int i = (int) stacks.undoStack.size(); --i >= 0;)
            if (stacks.undoStack[(size_t) i] != c)
                return i;

        return -1;
    }

    // Undo and redo move their stacks under both locks, then write the parameters under the
    // operations lock alone: a gesture start waits for the stacks' lock while holding a
    // parameter's listener lock, so the stacks' lock is never held while a parameter is written.
    void UndoHistory::undo()
    {
        const juce::ScopedLock operations (operationsLock);
        Snapshot target;

        {
            const juce::ScopedLock sl (lock);

            dropStaleFutureHeld();
            auto c = capture();
            const auto i = firstDifferentFromNow();

            if (i < 0)
                return;

            stacks.redoStack.push_back (std::move (c));
            target = stacks.undoStack[(size_t) i];
            stacks.undoStack.resize ((size_t) i);
        }

        apply (target);

        // A skewed parameter does not always read back the value it was given; recording what it
        // reads keeps the next dropStaleFuture from taking that for a user edit.
        const juce::ScopedLock sl (lock);
        stacks.now = capture();
    }

    void UndoHistory::redo()
    {
        const juce::ScopedLock operations (operationsLock);
        Snapshot target;

        {
            const juce::ScopedLock sl (lock);

            dropStaleFutureHeld();

            if (stacks.redoStack.empty())
                return;

            stacks.undoStack.push_back (capture());
            target = stacks.redoStack.back();
            stacks.redoStack.pop_back();
        }

        apply (target);

        const juce::ScopedLock sl (lock);
        stacks.now = capture();
    }

    void UndoHistory::apply (const Snapshot& s)
    {
        const juce::ScopedLock operations (operationsLock);
        const juce::ScopedValueSetter<bool> guard (applying, true);

        for (size_t j = 0; j < parameters.size() && j < s.values.size(); ++j)
        {
            if (excluded[j])
                continue;

            auto* p = parameters[j];

            if (p->getValue() != s.values[j])
            {
                p->beginChangeGesture();
                p->setValueNotifyingHost (s.values[j]);
                p->endChangeGesture();
            }
        }

        if (tagApplier)
            tagApplier (s.tag);
    }

    void UndoHistory::clear()
    {
        const Held held (*this);

        stacks.undoStack.clear();
        stacks.redoStack.clear();
        stacks.now = {};
    }

    bool UndoHistory::canUndo() const
    {
        return firstDifferentFromNow() >= 0;
    }

    bool UndoHistory::canRedo() const
    {
        const Held held (*this);
        return ! stacks.redoStack.empty() && capture() == stacks.now;
    }

    void UndoHistory::parameterValueChanged (int, float) {}

    void UndoHistory::parameterGestureChanged (int index, bool starting)
    {
        // The thread first: applying belongs to the message thread and is not read from others.
        if (! starting || ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        if (index >= 0 && (size_t) index < excluded.size() && excluded[(size_t) index])
            return;

        if (applying || suspendCount.load() != 0)
            return;

        // Only the stacks' own lock: a host thread may hold the operations lock for a whole save
        // or restore, writing parameters, while this thread holds the parameter's listener lock.
        // Nothing holds the stacks' lock while it writes a parameter from another thread, so
        // waiting for it closes no circle, and the step is never dropped.
        const juce::ScopedLock sl (lock);
        checkpointHeld();
    }
}
