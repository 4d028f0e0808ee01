#include "PluginProcessor.h"

#include "StoredIndex.h"

#include "Presets.h"
#include "UntrustedXml.h"

#include <cmath>

namespace
{
    const juce::Identifier programProperty ("program");
    const juce::Identifier compareTag ("COMPARE");
    const juce::Identifier otherTag ("OTHER");
    const juce::Identifier mappingsTag ("MIDI_MAPPINGS");

    // A number from outside; anything non-finite takes the fallback.
    double finiteOr (double value, double fallback)
    {
        return std::isfinite (value) ? value : fallback;
    }

    int programFrom (const juce::String& text, int numPrograms)
    {
        const auto n = dova::storedIndex (text);
        return n < numPrograms ? juce::jmax (0, n) : 0;
    }

    bool isMonoOrStereo (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    }
}

juce::AudioProcessor::BusesProperties DovaProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

DovaProcessor::DovaProcessor()
    : juce::AudioProcessor (makeBuses()),
      apvts (*this, nullptr, "Keelmark", DovaParams::createLayout()),
      undoHistory (*this, 128, &stateLock),
      midiLearn (apvts, &treeLock)
{
    polarityValue = apvts.getRawParameterValue (DovaParams::polarity);
    delayValue = apvts.getRawParameterValue (DovaParams::delay);
    fineValue = apvts.getRawParameterValue (DovaParams::fine);
    rotateValue = apvts.getRawParameterValue (DovaParams::rotate);
    centerValue = apvts.getRawParameterValue (DovaParams::center);
    trimValue = apvts.getRawParameterValue (DovaParams::trim);
    bypassValue = apvts.getRawParameterValue (DovaParams::bypass);

    setLatencySamples (0);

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
    // The framework's parameter editor lets a host drive every parameter until the window exists.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool DovaProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto out = layout.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layout.outputBuses[0];
    if (! isMonoOrStereo (out))
        return false;

    const auto in = layout.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layout.inputBuses[0];
    if (in != out)
        return false;

    if (layout.inputBuses.size() > 1 && ! layout.inputBuses[1].isDisabled()
        && ! isMonoOrStereo (layout.inputBuses[1]))
        return false;

    return true;
}

void DovaProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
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

    midiLearn.processMidi (midi);

    auto main = getBusBuffer (buffer, true, 0);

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
    if ((unsigned int) index >= (unsigned int) getNumPrograms())
        return;

    const juce::ScopedLock sl (stateLock);

    // A host thread may choose a program too; only the message thread records undo steps.
    if (juce::MessageManager::existsAndIsCurrentThread())
        undoHistory.checkpoint();

    const dova::ScopedUndoSuspend suspend (undoHistory);
    currentProgram = index;
    userPresetName.clear();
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

    undoHistory.checkpoint();

    const dova::ScopedUndoSuspend suspend (undoHistory);
    currentProgram = 0;
    userPresetName.clear();
    DovaPresets::apply (DovaPresets::all().front(), apvts);
}

juce::String DovaProcessor::getUserPresetName() const
{
    const juce::ScopedLock sl (stateLock);
    return userPresetName;
}

void DovaProcessor::setUserPresetName (const juce::String& name)
{
    // A host thread choosing a program clears the name under the same lock.
    const juce::ScopedLock sl (stateLock);
    userPresetName = name;
}

juce::String DovaProcessor::presetTag() const
{
    if (userPresetName.isNotEmpty())
        return "user:" + userPresetName;

    return "program:" + juce::String (currentProgram.load());
}

void DovaProcessor::applyPresetTag (const juce::String& tag)
{
    if (tag.startsWith ("user:"))
    {
        userPresetName = tag.fromFirstOccurrenceOf ("user:", false, false);
    }
    else if (tag.startsWith ("program:"))
    {
        userPresetName.clear();
        currentProgram = programFrom (tag.fromFirstOccurrenceOf ("program:", false, false), getNumPrograms());
    }
}

void DovaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // stateLock keeps out the message thread's compare switches, copies, preset loads and undo
    // steps, which write the tree outside treeLock: a save in their middle would mix two states.
    const juce::ScopedLock sl (stateLock);
    // The MIDI-learn manager edits the tree under this one; the slot has its own.
    const juce::ScopedLock tl (treeLock);

    auto state = apvts.copyState();
    state.setProperty (programProperty, currentProgram.load(), nullptr);
    state.appendChild (writeCompare(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void DovaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Parsing and checking need no lock; a refused block changes nothing.
    const auto xml = dova::xmlFromStateBlock (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    // A "nan" or "inf" would pass the parameters' clamps and reach the audio thread. The parameter
    // tree binds any child by its "id", whatever the child's type, so every child is checked.
    for (auto child : tree)
    {
        if (auto* p = apvts.getParameter (child.getProperty ("id").toString()))
        {
            const auto value = child.getProperty ("value");
            if (! value.isVoid() && ! std::isfinite ((double) value))
                child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
        }
    }

    const auto program = programFrom (tree.getProperty (programProperty).toString(), getNumPrograms());
    tree.removeProperty (programProperty, nullptr);

    const auto compare = tree.getChildWithName (compareTag);

    // Only the first of a repeated element is read; a stray copy left in the tree would be saved
    // ahead of the real one and read instead of it next time.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType (compareTag) || (child.hasType (mappingsTag) && child != tree.getChildWithName (mappingsTag)))
            tree.removeChild (i, nullptr);
    }

    // Held from here on so a restore on a host thread never overlaps the editor's undo, compare
    // and program operations, the MIDI-learn timer, or a host thread saving the state.
    const juce::ScopedLock sl (stateLock);
    const juce::ScopedLock tl (treeLock);

    apvts.replaceState (tree);
    currentProgram = program;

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

    midiLearn.restoreFromState();
    readCompare (compare);

    undoHistory.clear();
    otherStacks = {};
}

juce::ValueTree DovaProcessor::writeCompare() const
{
    const juce::ScopedLock cl (compareLock);

    juce::ValueTree compare (compareTag);
    compare.setProperty ("active", activeSlot.load() == Slot::B ? "B" : "A", nullptr);

    if (! otherSlot.values.empty())
    {
        juce::ValueTree other (otherTag);
        other.setProperty ("preset", otherSlot.tag, nullptr);

        const auto& params = getParameters();
        for (size_t j = 0; j < otherSlot.values.size() && j < (size_t) params.size(); ++j)
        {
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[(int) j]))
            {
                juce::ValueTree entry ("P");
                entry.setProperty ("id", withID->paramID, nullptr);
                entry.setProperty ("v", (double) otherSlot.values[j], nullptr);
                other.appendChild (entry, nullptr);
            }
        }

        compare.appendChild (other, nullptr);
    }

    return compare;
}

void DovaProcessor::readCompare (const juce::ValueTree& compare)
{
    dova::Snapshot other;
    const auto stored = compare.getChildWithName (otherTag);

    if (stored.isValid())
    {
        other.tag = stored.getProperty ("preset").toString();

        for (auto* p : getParameters())
        {
            const auto fallback = (double) p->getDefaultValue();
            auto x = fallback;

            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            {
                const auto entry = stored.getChildWithProperty ("id", withID->paramID);
                if (entry.isValid())
                    x = finiteOr ((double) entry.getProperty ("v", fallback), fallback);
            }

            other.values.push_back ((float) juce::jlimit (0.0, 1.0, x));
        }
    }

    const juce::ScopedLock cl (compareLock);
    otherSlot = std::move (other);
    activeSlot = compare.getProperty ("active").toString() == "B" ? Slot::B : Slot::A;
}

dova::Snapshot DovaProcessor::getOtherSlot() const
{
    const juce::ScopedLock cl (compareLock);
    return otherSlot;
}

void DovaProcessor::selectCompareSlot (Slot slot)
{
    const juce::ScopedLock sl (stateLock);

    if (slot == activeSlot.load())
        return;

    const auto cur = undoHistory.capture();
    dova::Snapshot target;

    {
        const juce::ScopedLock cl (compareLock);
        target = otherSlot.values.empty() ? cur : otherSlot;
        otherSlot = cur;
        activeSlot = slot;
    }

    std::swap (undoHistory.stacks, otherStacks);

    const dova::ScopedUndoSuspend suspend (undoHistory);
    undoHistory.apply (target);
}

void DovaProcessor::copyAToB()
{
    const juce::ScopedLock sl (stateLock);

    const auto cur = undoHistory.capture();

    if (activeSlot.load() == Slot::B)
    {
        dova::Snapshot a;
        {
            const juce::ScopedLock cl (compareLock);
            a = otherSlot;
        }

        if (a.values.empty() || a == cur)
            return;

        undoHistory.checkpoint();
        const dova::ScopedUndoSuspend suspend (undoHistory);
        undoHistory.apply (a);
        return;
    }

    dova::Snapshot old;
    {
        const juce::ScopedLock cl (compareLock);
        old = otherSlot;
        otherSlot = cur;
    }

    if (! old.values.empty() && old != cur)
    {
        otherStacks.undoStack.push_back (old);
        if ((int) otherStacks.undoStack.size() > undoHistory.maxDepth)
            otherStacks.undoStack.erase (otherStacks.undoStack.begin());
    }

    otherStacks.redoStack.clear();
    otherStacks.now = cur;
}

std::unique_ptr<juce::XmlElement> DovaProcessor::userPresetXml()
{
    const juce::ScopedLock tl (treeLock);

    auto state = apvts.copyState();
    state.setProperty (programProperty, currentProgram.load(), nullptr);
    state.removeChild (state.getChildWithName (mappingsTag), nullptr);
    return state.createXml();
}

bool DovaProcessor::loadUserPresetState (const juce::XmlElement& xml, const juce::String& name)
{
    if (! xml.hasTagName (apvts.state.getType()))
        return false;

    const auto tree = juce::ValueTree::fromXml (xml);
    const juce::ScopedLock sl (stateLock);

    undoHistory.checkpoint();

    {
        const dova::ScopedUndoSuspend suspend (undoHistory);

        for (auto* p : getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

            if (ranged == nullptr || ranged->paramID == DovaParams::bypass)
                continue;

            auto target = ranged->getDefaultValue();
            const auto entry = tree.getChildWithProperty ("id", ranged->paramID);

            if (entry.isValid() && entry.hasProperty ("value"))
            {
                // Text that is no number reads as 0; a non-finite number as the default.
                const auto real = entry.getProperty ("value").toString().getDoubleValue();
                if (std::isfinite (real))
                {
                    const auto& range = ranged->getNormalisableRange();
                    target = ranged->convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, real));
                }
            }

            if (std::abs (ranged->getValue() - target) > 1.0e-7f)
            {
                ranged->beginChangeGesture();
                ranged->setValueNotifyingHost (target);
                ranged->endChangeGesture();
            }
        }
    }

    currentProgram = programFrom (tree.getProperty (programProperty).toString(), getNumPrograms());
    userPresetName = name;
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DovaProcessor();
}
