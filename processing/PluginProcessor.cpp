#include "PluginProcessor.h"

#include "Presets.h"

namespace
{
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
      midiLearn (apvts, &stateLock)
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
        // Wide read so a long run of digits cannot wrap into a valid index.
        const auto n = tag.fromFirstOccurrenceOf ("program:", false, false).getLargeIntValue();
        currentProgram = (n >= 0 && n < getNumPrograms()) ? (int) n : 0;
    }
}

void DovaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (stateLock);

    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void DovaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml != nullptr && xml->hasTagName (apvts.state.getType()))
    {
        const juce::ScopedLock sl (stateLock);
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
        midiLearn.restoreFromState();
        undoHistory.clear();
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DovaProcessor();
}
