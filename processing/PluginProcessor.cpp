/*
 * Connects the host to the phase engine and keeps every way of changing the settings consistent.
 * Audio goes through processBlock, which takes a plain DovaSettings copy from atomics and hands it
 * with the bus buffers to the engine, taking none of this class's locks itself. Programs, presets,
 * compare switches and restores change the parameters under stateLock, then treeLock, then
 * compareLock or nameLock where needed, and keeping that order is what prevents deadlocks. Undo
 * steps are recorded before a change, and recording is suspended while the change is written, so
 * that one user action is one step.
 */
#include "PluginProcessor.h"

#include "Presets.h"
#include "StateDocument.h"
#include "UntrustedXml.h"

#include <cmath>

namespace
{
    bool isMonoOrStereo (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    }

    /** Gives every value of a restored parameter tree that lies within 1e-6 of its range of the live
        value the live value itself. The parameter tree tells the host of any value that differs at
        all when it takes a new state; a difference that small is no change, and the host should
        not hear of one. */
    void keepValuesThatDidNotMove (juce::ValueTree& parameters, juce::AudioProcessorValueTreeState& apvts)
    {
        // Function-static so that the name is looked up in the identifier pool only once.
        static const juce::Identifier valueProperty ("value");

        for (auto child : parameters)
        {
            // Children without the id of a known parameter, or without a value, are skipped and
            // stay as restored.
            auto* parameter = apvts.getParameter (child.getProperty ("id").toString());
            auto* live = parameter != nullptr ? apvts.getRawParameterValue (parameter->paramID) : nullptr;
            const auto* value = child.getPropertyPointer (valueProperty);

            if (live == nullptr || value == nullptr || value->isVoid())
                continue;

            // The comparison is made on the 0 to 1 scale, so the tolerance follows the range: on a
            // linear range 100 units wide, 1e-6 is 0.0001 units. Writing the live value itself
            // then makes the two exactly equal.
            const auto liveValue = live->load();
            if (std::abs (parameter->convertTo0to1 ((float) *value) - parameter->convertTo0to1 (liveValue)) <= 1.0e-6f)
                child.setProperty (valueProperty, liveValue, nullptr);
        }
    }
}

juce::AudioProcessor::BusesProperties DovaProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// The state type "Keelmark" ties saved documents to this plug-in: DovaPresetFile::check compares a
// preset's root tag with the same text, so the two must change together.
DovaProcessor::DovaProcessor()
    : juce::AudioProcessor (makeBuses()),
      apvts (*this, nullptr, "Keelmark", DovaParams::createLayout()),
      undoHistory (*this, 128, &stateLock),
      midiLearn (apvts, &treeLock)
{
    // Looked up once here so that readSettings needs no search by name on the audio thread. The
    // atomics belong to apvts and live as long as it does. readSettings uses them without a null
    // check, so each id must be present in DovaParams::createLayout.
    polarityValue = apvts.getRawParameterValue (DovaParams::polarity);
    delayValue = apvts.getRawParameterValue (DovaParams::delay);
    fineValue = apvts.getRawParameterValue (DovaParams::fine);
    rotateValue = apvts.getRawParameterValue (DovaParams::rotate);
    centerValue = apvts.getRawParameterValue (DovaParams::center);
    trimValue = apvts.getRawParameterValue (DovaParams::trim);
    bypassValue = apvts.getRawParameterValue (DovaParams::bypass);

    setLatencySamples (0);

    // The history reaches the preset label only through these two callbacks, so an undo step can
    // bring back the preset name along with the values.
    undoHistory.tagGetter = [this] { return presetTag(); };
    undoHistory.tagApplier = [this] (const juce::String& tag) { applyPresetTag (tag); };
}

DovaProcessor::~DovaProcessor() = default;

const juce::String DovaProcessor::getName() const { return "Tavrin Keelmark"; }

double DovaProcessor::getTailLengthSeconds() const { return 0.03; }
bool DovaProcessor::acceptsMidi() const { return true; }
bool DovaProcessor::producesMidi() const { return false; }
bool DovaProcessor::isMidiEffect() const { return false; }
void DovaProcessor::reset() {}
bool DovaProcessor::hasEditor() const { return true; }

juce::AudioProcessorParameter* DovaProcessor::getBypassParameter() const
{
    return apvts.getParameter (DovaParams::bypass);
}

juce::AudioProcessorEditor* DovaProcessor::createEditor()
{
    if (editorFactory)
        return editorFactory (*this);

    // Without the plug-in's window (a processor built outside the plug-in) the framework's
    // parameter editor still lets a host drive every parameter.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool DovaProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // A layout without an output bus counts as disabled and is refused by the check below.
    const auto out = layout.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layout.outputBuses[0];
    if (! isMonoOrStereo (out))
        return false;

    // Input and output must match exactly, so mono in with stereo out is refused.
    const auto in = layout.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layout.inputBuses[0];
    if (in != out)
        return false;

    // The sidechain may be absent, disabled, or of another width than the main bus: a stereo track
    // with a mono sidechain is accepted.
    if (layout.inputBuses.size() > 1 && ! layout.inputBuses[1].isDisabled()
        && ! isMonoOrStereo (layout.inputBuses[1]))
        return false;

    return true;
}

void DovaProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Limits the engine to one or two channels whatever the bus reports: 0 becomes 1 and 6 becomes
    // 2.
    auto channels = getChannelCountOfBus (false, 0);
    channels = channels <= 0 ? 1 : juce::jmin (channels, 2);

    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, channels);
    setLatencySamples (0);
}

void DovaProcessor::releaseResources()
{
    engine.reset();
}

void DovaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // Runs before readSettings below, so that a control moved by MIDI in this block can already
    // count for it.
    midiLearn.processMidi (midi);

    // A view of the host's own channels, not a copy: what the engine writes to it is the output.
    auto main = getBusBuffer (buffer, true, 0);

    // Declared outside the branch because reference points to it until engine.process returns.
    juce::AudioBuffer<float> ref;
    const juce::AudioBuffer<float>* reference = nullptr;
    auto bus = PhaseEngine::ReferenceBus::none;

    if (sidechainConnected())
    {
        ref = getBusBuffer (buffer, true, 1);
        if (ref.getNumChannels() > 0)
        {
            reference = &ref;
            bus = PhaseEngine::ReferenceBus::sidechain;
        }
    }

    engine.process (main, reference, bus, readSettings());
}

// Each value is loaded separately, so a change on another thread during the call can show in some
// fields and not in others. Switches count as on above 0.5, and listenMode is limited to 0 to 2
// because it is a plain atomic without a parameter range.
DovaSettings DovaProcessor::readSettings() const
{
    DovaSettings s;
    s.polarity = polarityValue->load() > 0.5f;
    s.delayMs = delayValue->load();
    s.fine = fineValue->load();
    s.rotateDeg = rotateValue->load();
    s.centerHz = centerValue->load();
    s.trimDb = trimValue->load();
    s.listenMode = juce::jlimit (0, 2, listenMode.load());
    s.bypass = bypassValue->load() > 0.5f;
    return s;
}

bool DovaProcessor::sidechainConnected() const
{
    if (getBusCount (true) < 2)
        return false;

    const auto* sidechain = getBus (true, 1);
    return sidechain != nullptr && ! sidechain->getCurrentLayout().isDisabled()
        && sidechain->getNumberOfChannels() > 0;
}

int DovaProcessor::getNumPrograms()
{
    return (int) DovaPresets::all().size();
}

int DovaProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void DovaProcessor::setCurrentProgram (int index)
{
    // The cast makes one comparison cover both ends: -1 becomes a huge unsigned number and is
    // refused like an index past the end.
    if ((unsigned int) index >= (unsigned int) getNumPrograms())
        return;

    const juce::ScopedLock sl (stateLock);

    // A host thread may choose a program too; only the message thread records undo steps.
    if (juce::MessageManager::existsAndIsCurrentThread())
        undoHistory.checkpoint();

    // Starts after the checkpoint, which must still be recorded. DovaPresets::apply opens a
    // gesture for each parameter it moves, and those must not become undo steps of their own.
    const dova::ScopedUndoSuspend suspend (undoHistory);
    currentProgram = index;
    // Cleared so that presetTag names the program instead of the user preset that was loaded
    // before.
    setUserPresetName ({});
    DovaPresets::apply (DovaPresets::all()[(size_t) index], apvts);
}

const juce::String DovaProcessor::getProgramName (int index)
{
    const auto& presets = DovaPresets::all();
    return (unsigned int) index < presets.size() ? juce::String (presets[(size_t) index].name) : juce::String();
}

void DovaProcessor::changeProgramName (int, const juce::String&) {}

void DovaProcessor::resetToDefaults()
{
    const juce::ScopedLock sl (stateLock);

    // Records unconditionally, unlike setCurrentProgram, so this belongs on the message thread.
    undoHistory.checkpoint();

    const dova::ScopedUndoSuspend suspend (undoHistory);
    currentProgram = 0;
    setUserPresetName ({});
    DovaPresets::apply (DovaPresets::all().front(), apvts);
}

juce::String DovaProcessor::getUserPresetName() const
{
    const juce::ScopedLock nl (nameLock);
    return userPresetName;
}

void DovaProcessor::setUserPresetName (const juce::String& name)
{
    const juce::ScopedLock nl (nameLock);
    userPresetName = name;
}

juce::String DovaProcessor::presetTag() const
{
    return DovaStateDocument::presetTag (getUserPresetName(), currentProgram.load());
}

// A user tag leaves currentProgram as it is, a program tag also clears the user name, and a tag
// that is neither changes nothing.
void DovaProcessor::applyPresetTag (const juce::String& tag)
{
    const auto read = DovaStateDocument::readPresetTag (tag, getNumPrograms());

    if (read.kind == DovaStateDocument::PresetTag::Kind::user)
    {
        setUserPresetName (read.userPresetName);
    }
    else if (read.kind == DovaStateDocument::PresetTag::Kind::program)
    {
        setUserPresetName ({});
        currentProgram = read.program;
    }
}

void DovaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;

    {
        // stateLock keeps out the message thread's compare switches, copies, preset loads and undo
        // steps, which write the tree outside treeLock: a save in their middle would mix two states.
        const juce::ScopedLock sl (stateLock);
        // The MIDI-learn manager edits the tree under this one; the slot has its own.
        const juce::ScopedLock tl (treeLock);

        // writeCompare takes compareLock while both outer locks are held, so the live values, the
        // program and the stored slot all come from the same moment.
        state = DovaStateDocument::stateDocument (apvts.copyState(), apvts, currentProgram.load(), writeCompare());
    }

    // The copy is this call's own: it is turned into text without holding up the message thread.
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void DovaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Parsing and checking need no lock; a refused block changes nothing.
    const auto xml = dova::xmlFromStateBlock (data, sizeInBytes);

    if (xml == nullptr)
        return;

    const auto restored = DovaStateDocument::readStateDocument (*xml, apvts, getNumPrograms());

    if (! restored.has_value())
        return;

    // Held from here on so a restore on a host thread never overlaps the editor's undo, compare
    // and program operations, the MIDI-learn timer, or a host thread saving the state.
    const juce::ScopedLock sl (stateLock);
    // Second after stateLock, as in getStateInformation; the opposite order could deadlock a save
    // against a restore.
    const juce::ScopedLock tl (treeLock);

    // A ValueTree is a handle to shared data, so the edits made through this one reach the
    // restored tree itself. They must come before replaceState, which passes on the differences.
    auto parameters = restored->parameters;
    keepValuesThatDidNotMove (parameters, apvts);
    apvts.replaceState (parameters);
    currentProgram = restored->program;

    // Brings into line any parameter whose own 0 to 1 value still differs from the raw value after
    // replaceState. The tolerance keeps rounding in the conversion from being reported to the host
    // as a change.
    for (auto* p : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            if (auto* raw = apvts.getRawParameterValue (ranged->paramID))
            {
                const auto n = ranged->convertTo0to1 (raw->load());
                if (std::abs (ranged->getValue() - n) > 1.0e-6f)
                    ranged->setValueNotifyingHost (n);
            }
        }
    }

    // Must follow replaceState, because the mappings are stored in the tree that was just
    // replaced.
    midiLearn.restoreFromState();
    readCompare (restored->compare);

    // The steps of both slots led back to settings from before the restore, so neither history is
    // kept.
    undoHistory.clear();
    otherStacks = {};
}

juce::ValueTree DovaProcessor::writeCompare() const
{
    const juce::ScopedLock cl (compareLock);
    return DovaStateDocument::writeCompare (otherSlot, activeSlot.load() == Slot::B, getParameters());
}

void DovaProcessor::readCompare (const juce::ValueTree& compare)
{
    // Decoded before the lock is taken, so compareLock covers only the handover of the finished
    // result.
    auto read = DovaStateDocument::readCompare (compare, getParameters());

    const juce::ScopedLock cl (compareLock);
    otherSlot = std::move (read.other);
    activeSlot = read.bActive ? Slot::B : Slot::A;
}

dova::Snapshot DovaProcessor::getOtherSlot() const
{
    const juce::ScopedLock cl (compareLock);
    return otherSlot;
}

// Exchanges the live settings with the stored slot. With delay 2 in A, the first switch to B finds
// the stored slot empty, so B starts with delay 2 and A is stored. If B is then set to 5,
// switching back applies 2 and stores 5.
void DovaProcessor::selectCompareSlot (Slot slot)
{
    const juce::ScopedLock sl (stateLock);

    if (slot == activeSlot.load())
        return;

    const auto cur = undoHistory.capture();
    dova::Snapshot target;

    {
        // The stored values and activeSlot change under one lock, so writeCompare never pairs the
        // new slot letter with the old values.
        const juce::ScopedLock cl (compareLock);
        target = otherSlot.values.empty() ? cur : otherSlot;
        otherSlot = cur;
        activeSlot = slot;
    }

    // Each slot has its own undo history. The stacks change places before the values are applied,
    // and the suspension below keeps the switch itself out of the history.
    std::swap (undoHistory.stacks, otherStacks);

    const dova::ScopedUndoSuspend suspend (undoHistory);
    undoHistory.apply (target);
}

void DovaProcessor::copyAToB()
{
    const juce::ScopedLock sl (stateLock);

    const auto cur = undoHistory.capture();

    // With B in use, the stored slot is A, so the copy changes the live settings and becomes an
    // ordinary undo step.
    if (activeSlot.load() == Slot::B)
    {
        dova::Snapshot a;
        {
            const juce::ScopedLock cl (compareLock);
            a = otherSlot;
        }

        // A slot that was never stored, or that already equals B, leaves nothing to copy and must
        // not leave an empty undo step.
        if (a.values.empty() || a == cur)
            return;

        undoHistory.checkpoint();
        const dova::ScopedUndoSuspend suspend (undoHistory);
        undoHistory.apply (a);
        return;
    }

    // With A in use, B is only stored, so nothing audible changes. The step is written by hand
    // into B's waiting history.
    dova::Snapshot old;
    {
        const juce::ScopedLock cl (compareLock);
        old = otherSlot;
        otherSlot = cur;
    }

    // B's former values become an undo step, to be found after switching to B. Past maxDepth the
    // oldest entry goes, as it is at the front.
    if (! old.values.empty() && old != cur)
    {
        otherStacks.undoStack.push_back (old);
        if ((int) otherStacks.undoStack.size() > undoHistory.maxDepth)
            otherStacks.undoStack.erase (otherStacks.undoStack.begin());
    }

    // The redo steps started from B's former values and no longer fit; now must match what the
    // slot holds.
    otherStacks.redoStack.clear();
    otherStacks.now = cur;
}

std::unique_ptr<juce::XmlElement> DovaProcessor::userPresetXml()
{
    juce::ValueTree state;

    {
        const juce::ScopedLock tl (treeLock);
        // The tree is copied under the lock and turned into XML after it is released.
        state = DovaStateDocument::presetDocument (apvts.copyState(), apvts, currentProgram.load());
    }

    return state.createXml();
}

bool DovaProcessor::loadUserPresetState (const juce::XmlElement& xml, const juce::String& name)
{
    // Checked before the checkpoint, so a refused document leaves neither an undo step nor a
    // changed value.
    if (! DovaStateDocument::isOwnDocument (xml, apvts))
        return false;

    const auto tree = juce::ValueTree::fromXml (xml);
    const juce::ScopedLock sl (stateLock);

    undoHistory.checkpoint();

    {
        const dova::ScopedUndoSuspend suspend (undoHistory);

        for (auto* p : getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

            // Bypass is left as it is: loading a preset must not switch the plug-in on or off.
            if (ranged == nullptr || ranged->paramID == DovaParams::bypass)
                continue;

            const auto target = DovaStateDocument::presetTarget (tree, *ranged);

            // Parameters already at their target get no gesture, so the host is not told of a
            // change that did not happen.
            if (std::abs (ranged->getValue() - target) > 1.0e-7f)
            {
                ranged->beginChangeGesture();
                ranged->setValueNotifyingHost (target);
                ranged->endChangeGesture();
            }
        }
    }

    // Set after the checkpoint above, which has to record the label of the settings being
    // replaced.
    currentProgram = DovaStateDocument::programFrom (tree.getProperty (DovaStateDocument::programProperty).toString(),
                                                    getNumPrograms());
    setUserPresetName (name);
    return true;
}
