/*
 * Turns MIDI controller messages into parameter changes, and learns a controller by catching the
 * first one that arrives. A learn runs from startLearn through a catch in processMidi and
 * timerCallback to completeLearn. The mapping list is the source; the atomic table and the stored
 * state are derived from it, so an edit of the list has to be followed by rebuildAtomicTable and
 * saveToState. audioState is the audio thread's copy of state, and both are written together under
 * the lock.
 */
#include "MidiLearnManager.h"

#include "StoredIndex.h"

namespace
{
    // Names the mappings are stored under; renaming one makes restoreFromState miss what was saved
    // before.
    const juce::Identifier mappingsTag ("MIDI_MAPPINGS");
    const juce::Identifier mapTag ("MAP");
    const juce::Identifier ccProperty ("cc");
    const juce::Identifier chProperty ("ch");
    const juce::Identifier paramProperty ("param");

    // Keeps table indices in range: channel 16 with controller 127 gives the last entry,
    // [15][127], while a restored channel 0 would index before the table.
    bool usable (const MidiLearnManager::Mapping& m)
    {
        return m.ch >= 1 && m.ch <= 16 && m.cc >= 0 && m.cc <= 127;
    }
}

MidiLearnManager::MidiLearnManager (juce::AudioProcessorValueTreeState& tree, const juce::CriticalSection* treeLock)
    : apvts (tree)
    , lock (treeLock != nullptr ? *treeLock : ownLock)
{
    for (auto& channel : atomicTable)
        for (auto& entry : channel)
            entry.store (nullptr);

    startTimerHz (60);
}

MidiLearnManager::~MidiLearnManager()
{
    // Stops the callbacks before the members they use are destroyed; the Timer base goes only
    // after them.
    stopTimer();
}

void MidiLearnManager::processMidi (const juce::MidiBuffer& midi) noexcept
{
    const auto s = static_cast<State> (audioState.load (std::memory_order_acquire));

    if (midi.isEmpty())
        return;

    // Raw bytes, not MidiMessage: a long SysEx would make a MidiMessage allocate.
    for (const auto event : midi)
    {
        if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0xb0)
            continue;

        // A data byte with its top bit set makes no controller message: masking it would move
        // whatever is mapped to another controller number or value.
        if (((event.data[1] | event.data[2]) & 0x80) != 0)
            continue;

        // The low nibble counts channels from 0: status byte 0xb2 is channel 3, whose table row is
        // 2.
        const int channel = (event.data[0] & 0x0f) + 1;
        const int number = event.data[1];
        const int value = event.data[2];

        if (s == State::listening)
        {
            // The first controller caught is kept until the timer takes it. The flag is stored
            // last, with release, so a reader that sees it set also sees both numbers.
            if (! hasCandidate.load (std::memory_order_relaxed))
            {
                candidateCc.store (number, std::memory_order_relaxed);
                candidateChannel.store (channel, std::memory_order_relaxed);
                hasCandidate.store (true, std::memory_order_release);
            }

            continue;
        }

        if (auto* p = atomicTable[(size_t) channel - 1][(size_t) number].load (std::memory_order_acquire))
            pushValue (p, (float) value / 127.0f);
    }
}

void MidiLearnManager::pushValue (juce::RangedAudioParameter* parameter, float value) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToWrite (1, start1, size1, start2, size2);

    // A full FIFO drops the new value, as the audio thread cannot wait.
    if (size1 + size2 < 1)
        return;

    pendingValues[(size_t) (size1 > 0 ? start1 : start2)] = { parameter, value };
    fifo.finishedWrite (1);
}

void MidiLearnManager::timerCallback()
{
    auto captured = false;

    {
        // A host thread saving or restoring holds the lock; the values wait for the next tick.
        const juce::ScopedTryLock sl (lock);

        if (! sl.isLocked())
            return;

        // Takes the lock a second time, which works because juce::CriticalSection is re-entrant.
        applyPendingValues();

        if (state == State::listening && hasCandidate.load (std::memory_order_acquire))
        {
            learnedCc = candidateCc.load (std::memory_order_relaxed);
            learnedChannel = candidateChannel.load (std::memory_order_relaxed);
            hasCandidate.store (false);
            state = State::captured;
            audioState.store (static_cast<int> (state), std::memory_order_release);
            captured = true;
        }
    }

    if (captured)
        notify();
}

// Applies values in the order they were queued, so the newest one for a parameter is written last.
// The ready values can wrap round the end of the array: four starting at slot 510 are read as 510
// and 511, then 0 and 1.
void MidiLearnManager::applyPendingValues()
{
    const juce::ScopedLock sl (lock);

    int start1, size1, start2, size2;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    auto write = [this] (int start, int size)
    {
        for (int i = start; i < start + size; ++i)
            if (auto* p = pendingValues[(size_t) i].parameter)
                p->setValueNotifyingHost (pendingValues[(size_t) i].value);
    };

    write (start1, size1);
    write (start2, size2);
    fifo.finishedRead (size1 + size2);
}

void MidiLearnManager::startLearn()
{
    {
        const juce::ScopedLock sl (lock);
        // Cleared before listening is published, so an earlier catch does not keep the audio
        // thread from storing a new one.
        hasCandidate.store (false);
        learnedCc = -1;
        learnedChannel = -1;
        state = State::listening;
        audioState.store (static_cast<int> (state), std::memory_order_release);
    }

    notify();
}

void MidiLearnManager::completeLearn (const juce::String& paramID)
{
    {
        const juce::ScopedLock sl (lock);

        if (state != State::captured || learnedCc < 0 || paramID.isEmpty())
            return;

        const auto cc = learnedCc;
        const auto ch = learnedChannel;
        // Keeps one controller per parameter and one parameter per controller. With controller 7
        // on delay and 10 on trim, both on channel 1, learning 7 for trim drops both entries and
        // leaves only 7 on trim.
        mappings.erase (std::remove_if (mappings.begin(), mappings.end(), [&] (const Mapping& m)
                                        { return (m.cc == cc && m.ch == ch) || m.paramID == paramID; }),
                        mappings.end());
        mappings.push_back ({ cc, ch, paramID });

        rebuildAtomicTable();
        saveToState();

        state = State::learned;
        audioState.store (static_cast<int> (state), std::memory_order_release);
    }

    notify();
}

// Leaves the stored mappings alone; a completeLearn that follows does nothing, as the state is no
// longer captured.
void MidiLearnManager::cancel()
{
    {
        const juce::ScopedLock sl (lock);
        hasCandidate.store (false);
        state = State::idle;
        audioState.store (static_cast<int> (state), std::memory_order_release);
    }

    notify();
}

void MidiLearnManager::setState (State newState)
{
    {
        const juce::ScopedLock sl (lock);
        state = newState;
        audioState.store (static_cast<int> (state), std::memory_order_release);
    }

    notify();
}

void MidiLearnManager::notify()
{
    // Called without the lock, so a handler that opens a menu never holds up a host thread.
    if (onStateChange)
        onStateChange();
}

void MidiLearnManager::clearAllMappings()
{
    const juce::ScopedLock sl (lock);
    mappings.clear();
    rebuildAtomicTable();
    saveToState();
}

void MidiLearnManager::removeMapping (const juce::String& paramID)
{
    const juce::ScopedLock sl (lock);
    const auto before = mappings.size();
    mappings.erase (std::remove_if (mappings.begin(), mappings.end(), [&] (const Mapping& m) { return m.paramID == paramID; }),
                    mappings.end());

    if (mappings.size() != before)
    {
        rebuildAtomicTable();
        saveToState();
    }
}

bool MidiLearnManager::getMappingFor (const juce::String& paramID, int& cc, int& ch) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& m : mappings)
    {
        if (m.paramID == paramID)
        {
            cc = m.cc;
            ch = m.ch;
            return true;
        }
    }

    return false;
}

std::vector<MidiLearnManager::Mapping> MidiLearnManager::getMappings() const
{
    const juce::ScopedLock sl (lock);
    return mappings;
}

void MidiLearnManager::rebuildAtomicTable()
{
    const juce::ScopedLock sl (lock);

    for (auto& channel : atomicTable)
        for (auto& entry : channel)
            entry.store (nullptr, std::memory_order_release);

    // Mappings out of range or for an unknown parameter get no entry but stay in the list. If two
    // restored mappings share a controller, the later one wins.
    for (const auto& m : mappings)
        if (usable (m))
            if (auto* p = apvts.getParameter (m.paramID))
                atomicTable[(size_t) m.ch - 1][(size_t) m.cc].store (p, std::memory_order_release);
}

void MidiLearnManager::saveToState()
{
    const juce::ScopedLock sl (lock);

    // The old child goes first, since restoreFromState reads only the first one with this tag.
    apvts.state.removeChild (apvts.state.getChildWithName (mappingsTag), nullptr);

    juce::ValueTree tree (mappingsTag);
    for (const auto& m : mappings)
    {
        juce::ValueTree map (mapTag);
        map.setProperty (ccProperty, m.cc, nullptr);
        map.setProperty (chProperty, m.ch, nullptr);
        map.setProperty (paramProperty, m.paramID, nullptr);
        tree.appendChild (map, nullptr);
    }

    apvts.state.appendChild (tree, nullptr);
}

// Has to follow a replacement of the tree's state, or the list and table keep the old mappings.
// Without a stored child both end up empty.
void MidiLearnManager::restoreFromState()
{
    const juce::ScopedLock sl (lock);

    mappings.clear();

    const auto tree = apvts.state.getChildWithName (mappingsTag);
    for (const auto& child : tree)
        mappings.push_back ({ dova::storedIndex (child.getProperty (ccProperty, -1).toString()),
                              dova::storedIndex (child.getProperty (chProperty, -1).toString()),
                              child.getProperty (paramProperty).toString() });

    rebuildAtomicTable();
}
