#include "TindraEditor.h"

#include "FallbackTypeface.h"

#include "EmbeddedResources.h"
#include "desktop/HostKeys.h"
#include "desktop/KeyText.h"
#include "desktop/ServerPixels.h"
#include "desktop/XRequestGuard.h"
#include "Palette.h"

namespace
{
const juce::Rectangle<int> polarityBox { 426, 558, 104, 28 };
const juce::Rectangle<int> sumBox { 538, 558, 80, 28 };
const juce::Rectangle<int> nullBox { 626, 558, 80, 28 };

/** The embedded resource with this original file name, or null with size 0. */
const char* resource (const char* fileName, int& size)
{
    return tindra::embeddedResource (fileName, size);
}

/** The user area of the display a new window opens on: the one under the pointer, or the main one;
    none without a display. */
std::optional<juce::Rectangle<int>> openingUserArea()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (juce::Desktop::getMousePosition());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;
    return display->userArea;
}

/** Sets a parameter as one gesture with the host told, as a click or a typed value would. */
void setAsGesture (juce::AudioProcessorParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace

const juce::String TindraEditor::delayHint { "ON THE EARLIER MIC" };

void TindraEditor::SaveSize::timerCallback()
{
    stopTimer();

    if (callback)
        callback();
}

TindraEditor::TindraEditor (DovaProcessor& processorToUse)
    : TindraEditor (processorToUse, orvane::update::UpdateService {})
{
}

TindraEditor::TindraEditor (DovaProcessor& processorToUse, orvane::update::UpdateService updateService)
    : juce::AudioProcessorEditor (processorToUse), processorRef (processorToUse), updateChecker ("Keelmark", "1.0.0", *this, nullptr, std::move (updateService))
{
    // Before the host shows the window: errors of its X connection (requests about windows that
    // vanish under it) stay away from the host, typed letters come as the user's whatever the host's
    // locale, keys it does not use go on to the host, and its pictures reach the server in the
    // server's pixel size.
    tindra::xguard::guardFrameworkRequests();
    tindra::keytext::install();
    tindra::hostkeys::install();
    tindra::serverpixels::install();

    // Typefaces and wordmark; a missing resource falls back to the platform font or no wordmark.
    int size = 0;
    if (auto* data = resource ("DMSans-Regular.ttf", size))
        fonts.regular = tindra::FallbackTypeface::fromFontData (data, (size_t) size);
    if (auto* data = resource ("DMSans-Bold.ttf", size))
        fonts.bold = tindra::FallbackTypeface::fromFontData (data, (size_t) size);
    kitFonts.regular = fonts.regular;
    kitFonts.bold = fonts.bold;
    if (auto* data = resource ("orvane-wordmark-white.png", size))
        wordmark = juce::ImageCache::getFromMemory (data, size);

    lookAndFeel = std::make_unique<tindra::LookAndFeel> (fonts);
    setLookAndFeel (lookAndFeel.get());
    tooltipWindow.setLookAndFeel (lookAndFeel.get());

    addAndMakeVisible (content);
    content.setBounds (0, 0, 960, 600);
    content.setOpaque (true);
    for (auto* child : std::initializer_list<juce::Component*> { &ringsLeft, &lineLeaf, &ringsRight, &card, &logo })
        content.addAndMakeVisible (child);
    logo.setBounds (SceneGeometry::logoLeaf);

    const auto& palette = tindra::palette();
    art.tint = palette.accent;
    art.shades = { { 168.0f, 306.0f, 150.0f, 0.42f },
        { 792.0f, 306.0f, 150.0f, 0.42f },
        { 168.0f, 484.0f, 64.0f, 0.30f },
        { 792.0f, 484.0f, 64.0f, 0.30f } };

    using tindrakit::KnobSize;
    makeKnob (delayKnob, DovaParams::delay, KnobSize::large, "Delay", 150.0f, { 168, 300 }, "DELAY\nDelays this track to line it up with the other mic: 0 to 20 ms, shown in samples and as the "
                                                                                            "distance sound travels. Put the plug-in on the track that arrives FIRST (the DI, the close mic).");
    makeKnob (rotateKnob, DovaParams::rotate, KnobSize::large, "Rotate", 150.0f, { 792, 300 }, "ROTATE\nTurns the phase at CENTER by 0 to 180 degrees without moving the timing: for the in-between "
                                                                                               "cases a delay cannot fix.");
    makeKnob (fineKnob, DovaParams::fine, KnobSize::medium, "Fine", 56.0f, { 168, 488 }, "FINE\nA fraction of a sample on top of DELAY: 0 to 1 sample.");
    makeKnob (centerKnob, DovaParams::center, KnobSize::medium, "Center", 56.0f, { 792, 488 }, "CENTER\nThe frequency ROTATE turns by its full angle: 40 Hz to 2 kHz.");
    makeKnob (trimKnob, DovaParams::trim, KnobSize::small, "Trim", 22.0f, { 178, 572 }, "TRIM\nThe output level: -24 to +12 dB.");

    delayKnob->lowLabel = "0";
    delayKnob->highLabel = "20 MS";
    delayKnob->valueText = [] (double v)
    { return DovaParams::msText (v); };
    delayKnob->subText = [] (double)
    { return delayHint; };
    rotateKnob->lowLabel = "0";
    rotateKnob->highLabel = "180";
    rotateKnob->valueText = [] (double v)
    { return DovaParams::degreesText (v); };
    // The centre it turns at, read each time the line is drawn.
    rotateKnob->subText = [this] (double)
    { return "AT " + DovaParams::hzText (processorRef.readSettings().centerHz); };
    fineKnob->valueText = [] (double v)
    { return DovaParams::oneDecimal ((float) v) + " SMP"; };
    centerKnob->valueText = [] (double v)
    { return DovaParams::hzText (v); };
    trimKnob->valueText = [] (double v)
    { return DovaParams::signedDb ((float) v); };

    // An arrow press moves a knob by the framework's step, never by less than its value line shows.
    delayKnob->shownStep = DovaParams::oneDecimalStep;
    rotateKnob->shownStep = DovaParams::degreesStep;
    fineKnob->shownStep = DovaParams::oneDecimalStep;
    centerKnob->shownStep = DovaParams::hzStep;
    trimKnob->shownStep = DovaParams::oneDecimalStep;

    content.addAndMakeVisible (polarityKey);
    // A lit key glows past its box; the bounds leave room for it.
    polarityKey.setBounds (dovakit::FootKey::boundsFor (polarityBox));
    content.addAndMakeVisible (sumKey);
    sumKey.setBounds (dovakit::FootKey::boundsFor (sumBox));
    content.addAndMakeVisible (nullKey);
    nullKey.setBounds (dovakit::FootKey::boundsFor (nullBox));

    polarityKey.onClick = [this]
    {
        const auto flipped = ! processorRef.readSettings().polarity;
        if (auto* parameter = processorRef.apvts.getParameter (DovaParams::polarity))
            setAsGesture (*parameter, parameter->convertTo0to1 (flipped ? 1.0f : 0.0f));
        refreshKeys();
    };
    polarityKey.onRightClick = [this]
    { showLearnMenu (DovaParams::polarity); };
    // The listen mode is neither a parameter nor saved: one atomic store, no gesture.
    sumKey.onClick = [this]
    {
        const auto sum = static_cast<int> (ListenMode::sum);
        processorRef.listenMode.store (processorRef.listenMode.load() == sum ? static_cast<int> (ListenMode::off) : sum);
        refreshKeys();
    };
    nullKey.onClick = [this]
    {
        const auto nullTest = static_cast<int> (ListenMode::nullTest);
        processorRef.listenMode.store (processorRef.listenMode.load() == nullTest ? static_cast<int> (ListenMode::off) : nullTest);
        refreshKeys();
    };

    polarityKey.setTooltip ("POLARITY\nFlips this track's polarity. Try it first: a flip can fix more than any delay.");
    sumKey.setTooltip ("SUM\nHear this track and the reference summed in mono, as the mix will. Needs the other mic on the sidechain.");
    nullKey.setTooltip ("NULL\nHear the reference with this track flipped against it. Turn DELAY for the most cancellation, "
                        "then switch NULL off: the two are lined up.");

    card.setState ({ reference, 0.0f, false, 0.0f });

    const std::pair<tindra::DarkKey*, juce::Rectangle<int>> headerKeys[] {
        { &menuKey, { 240, 6, 28, 28 } },
        { &saveKey, { 272, 6, 28, 28 } },
        { &previousKey, { 524, 6, 28, 28 } },
        { &nextKey, { 556, 6, 28, 28 } },
        { &aKey, { 684, 6, 28, 28 } },
        { &bKey, { 716, 6, 28, 28 } },
        { &copyKey, { 748, 6, 44, 28 } },
        { &undoKey, { 804, 6, 28, 28 } },
        { &redoKey, { 836, 6, 28, 28 } },
        { &settingsKey, { 876, 6, 28, 28 } },
        { &helpKey, { 908, 6, 28, 28 } },
    };
    for (const auto& [key, box] : headerKeys)
    {
        content.addAndMakeVisible (*key);
        key->setBounds (box);
        key->onClick = [this, name = key->getName()]
        { headerKeyClicked (name); };
    }
    content.addAndMakeVisible (presetField);
    presetField.setBounds (304, 6, 216, 28);
    presetField.onClick = [this]
    { showPresetMenu (false, presetField); };

    menuKey.setTooltip ("MENU\nPresets, reset to default, save and load preset files, check for updates.");
    saveKey.setTooltip ("SAVE\nSave these settings as a preset file.");
    presetField.setTooltip ("PRESET\nThe preset these settings came from. Click for the list.");
    previousKey.setTooltip ("PREVIOUS PRESET");
    nextKey.setTooltip ("NEXT PRESET");
    aKey.setTooltip ("A\nEdit settings A.");
    bKey.setTooltip ("B\nEdit settings B.");
    copyKey.setTooltip ("A>B\nOn A: copy A to B. On B: copy A over these settings.");
    undoKey.setTooltip ("UNDO\nCtrl+Z");
    redoKey.setTooltip ("REDO\nCtrl+Shift+Z or Ctrl+Y");
    settingsKey.setTooltip ("SETTINGS\nWindow size, MIDI, notices, about.");
    helpKey.setTooltip ("HELP\nOpens the manual.");

    content.addAndMakeVisible (inMeter);
    inMeter.setBounds (24, 544, 120, 56);
    content.addAndMakeVisible (outMeter);
    outMeter.setBounds (212, 544, 120, 56);
    for (auto* meter : { &inMeter, &outMeter })
    {
        meter->setInterceptsMouseClicks (false, false);
        meter->setOpaque (true);
    }

    content.addAndMakeVisible (engageKey);
    engageKey.setBounds (800, 552, 136, 40);
    engageKey.onClick = [this]
    { toggleEngage(); };
    engageKey.onRightClick = [this]
    { showLearnMenu (DovaParams::bypass); };
    engageKey.setTooltip ("ENGAGE\nThe effect on or off (the host's bypass).");

    bypassParameter = processorRef.apvts.getParameter (DovaParams::bypass);

    for (auto* parameter : processorRef.getParameters())
        parameter->addListener (this);

    setWantsKeyboardFocus (true);

    processorRef.midiLearn.onStateChange = [this]
    { learnStateChanged(); };

    setOpaque (true);
    setResizable (true, false);
    setResizeLimits (720, 450, 1920, 1200);
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (1.6);

    notices.panelColour = palette.background;
    notices.textColour = palette.text;
    notices.buttonColour = palette.text;
    notices.textBackground = palette.surface;
    notices.repaint();
    addChildComponent (notices);

    reference = processorRef.engine.meters.sidechainState.load();
    refreshKeys();

    // A scale remembered from a larger display is kept for it, but this window opens at one that fits.
    const auto scale = windowsize::openingScale (windowsize::load (settingsName), openingUserArea());
    setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (600.0f * scale));

    // Armed only now: the size set from the remembered scale is not saved again.
    saveSize.callback = [this]
    { windowsize::save (settingsName, pickedScale.takeScaleToSave (getWidth())); };
    saveArmed = true;

    updateTimer();
}

TindraEditor::~TindraEditor()
{
    saveSize.stopTimer();
    stopTimer();

    // A focused control that goes with the members hands the focus to its parent; detached now, the
    // canvas and the notices cannot hand it to this window while its members are half gone.
    removeChildComponent (&notices);
    removeChildComponent (&content);

    for (auto* parameter : processorRef.getParameters())
        parameter->removeListener (this);

    auto& learn = processorRef.midiLearn;
    learn.onStateChange = nullptr;
    if (learn.state != MidiLearnManager::State::idle)
        learn.cancel();

    tooltipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void TindraEditor::makeKnob (std::unique_ptr<dovakit::RoomKnob>& slot,
    const char* paramID,
    tindrakit::KnobSize size,
    const juce::String& title,
    float diameter,
    juce::Point<int> centre,
    const juce::String& tooltip)
{
    slot = std::make_unique<dovakit::RoomKnob> (kitFonts, finish, size, title, tindra::palette().accent, centre.toFloat(), diameter);
    auto& knob = *slot;
    knob.setTooltip (tooltip);
    knob.undoHistory = &processorRef.undoHistory;

    if (auto* parameter = processorRef.apvts.getParameter (paramID))
    {
        attachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, nullptr));
        knob.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()), juce::ModifierKeys::altModifier);
    }

    knob.onRightClick = [this, id = juce::String (paramID)]
    { showLearnMenu (id); };
    content.addAndMakeVisible (knob);
}

juce::String TindraEditor::userPresetNameNow() const
{
    return processorRef.getUserPresetName();
}

void TindraEditor::visibilityChanged()
{
    updateTimer();
}

void TindraEditor::parentHierarchyChanged()
{
    updateTimer();
}

void TindraEditor::paint (juce::Graphics&)
{
    // The content paints everything.
}

void TindraEditor::resized()
{
    const auto scale = (float) getWidth() / 960.0f;
    content.setTransform (juce::AffineTransform::scale (scale));
    notices.setBounds (getLocalBounds());
    if (lookAndFeel != nullptr)
        lookAndFeel->scale = juce::jlimit (0.75f, 1.5f, scale);

    if (saveArmed)
    {
        pickedScale.resized (getLocalBounds());
        saveSize.startTimer (500);
    }

    updateTimer();
}

void TindraEditor::focusGained (FocusChangeType)
{
    notices.reclaimFocus();
}

void TindraEditor::focusOfChildComponentChanged (FocusChangeType)
{
    notices.reclaimFocus();
}

void TindraEditor::parameterValueChanged (int, float)
{
    // Any thread, the audio thread included: only the flag, which the timer takes.
    paramsDirty.store (true);
}

void TindraEditor::parameterGestureChanged (int, bool) {}
