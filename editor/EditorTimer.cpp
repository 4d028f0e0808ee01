#include "TindraEditor.h"

#include "MeterCardTexts.h"
#include "TickRules.h"

namespace
{
// The SHIFT, DISTANCE and LISTEN readouts of the meter card, in canvas coordinates.
const juce::Rectangle<int> cardStrip { 318, 482, 324, 40 };

float takePeak (std::atomic<float>& peak)
{
    // Exchange, so a peak the audio thread stores between a load and a reset is never lost.
    return peak.exchange (0.0f);
}
} // namespace

void TindraEditor::updateTimer()
{
    // isShowing() takes a window for minimised only by the window manager's mark on its own native
    // window, which only a top-level window carries. A view inside a host's window therefore counts
    // as showing while the host's window is minimised, and ticks on. A minimised window of its own on
    // the desktop counts as hidden: an update meanwhile (idle coming or going, a resize) stops the
    // timer, and the restore does not start it again (the framework reports it only as a bringing to
    // the front); the next change of showing, size or parent does.
    const auto rate = tickrules::timerRate (isShowing(),
        idle,
        getWidth(),
        juce::Component::getApproximateScaleFactorForComponent (this));

    if (rate == 0)
    {
        stopTimer();
        return;
    }

    // Restarting an unchanged timer would push its next tick back on every resize.
    const auto period = tickrules::timerPeriodMs (rate);
    if (! isTimerRunning() || getTimerInterval() != period)
        startTimer (period);
}

void TindraEditor::timerCallback()
{
    // Nothing tells the window that a component around it left the desktop, so each tick looks.
    // Minimising tells it nothing either, and this look ignores it: a running timer ticks on while
    // the window is minimised (updateTimer() says when an update meanwhile stops it).
    if (! windowOpen.isOpen())
    {
        updateTimer();
        return;
    }

    tick (juce::Time::getMillisecondCounterHiRes());
}

void TindraEditor::tick (double nowMs)
{
    const auto dt = tickrules::tickSeconds (lastTickMs, nowMs);
    lastTickMs = nowMs;

    auto& meters = processorRef.engine.meters;
    const float peaks[4] = { takePeak (meters.inPeak[0]),
        takePeak (meters.inPeak[1]),
        takePeak (meters.outPeak[0]),
        takePeak (meters.outPeak[1]) };
    const auto refPeak = takePeak (meters.refPeak);

    // Ticks alternate between feeding the LED meters and animating; idle ticks do both.
    const auto meterTick = (tickCount % 2) != 0 || idle;
    ++tickCount;
    for (int i = 0; i < 4; ++i)
        meterPeaks[i] = juce::jmax (meterPeaks[i], peaks[i]);
    meterSeconds += dt;

    if (meterTick)
    {
        inMeter.push (meterPeaks[0], meterPeaks[1], meterSeconds);
        outMeter.push (meterPeaks[2], meterPeaks[3], meterSeconds);
        std::fill (std::begin (meterPeaks), std::end (meterPeaks), 0.0f);
        meterSeconds = 0.0;
    }

    if (forcedReference < 0)
    {
        reference = meters.sidechainState.load();
        const auto valid = meters.correlationValid.load();
        const auto raw = meters.correlation.load();
        readings = { tickrules::smoothCorrelation (readings.correlation, readings.valid, valid, raw, dt),
            tickrules::presence (readings.presence, refPeak, dt),
            valid };
    }

    outputHold = tickrules::holdOutput (outputHold, peaks[2], peaks[3], dt);
    lineTarget = tickrules::lineTarget (reference, isEngaged(), readings.valid, readings.correlation);

    takeScope();

    if (! meterTick || idle)
        animate();

    const auto loudest = juce::jmax (refPeak, peaks[2], peaks[3]);
    const auto next = tickrules::nextIdle ({ quietSeconds, idle }, loudest, readings.presence, dt, ringsFrame, lineFrame);
    quietSeconds = next.quietSeconds;
    if (next.idle != idle)
    {
        idle = next.idle;
        updateTimer();
    }

    if (paramsDirty.exchange (false))
    {
        // The rotate knob's sub-line names the centre; SHIFT and DISTANCE follow delay and fine.
        for (auto* knob : { delayKnob.get(), rotateKnob.get(), fineKnob.get(), centerKnob.get(), trimKnob.get() })
            if (knob != nullptr)
                knob->repaint();
        card.repaint (cardStrip - card.getPosition());
    }

    refreshKeys();
    showLearnTarget();
}

void TindraEditor::takeScope()
{
    HitScope::Trace trace;
    auto sequence = scopeSequence;
    if (! processorRef.engine.hitScope.readTrace (trace, sequence))
        return;

    std::copy (std::begin (trace.minOut), std::end (trace.minOut), scope.trackMin);
    std::copy (std::begin (trace.maxOut), std::end (trace.maxOut), scope.trackMax);
    std::copy (std::begin (trace.minRef), std::end (trace.minRef), scope.referenceMin);
    std::copy (std::begin (trace.maxRef), std::end (trace.maxRef), scope.referenceMax);
    scope.trackPeak = trace.peakOut;
    scope.referencePeak = trace.peakRef;
    scope.valid = true;
    scopeSequence = sequence;
    scopePending = true;
}

void TindraEditor::animate()
{
    using tickrules::Group;

    const auto level = tickrules::outputLevel (outputHold);
    const auto rings = tickrules::nextFrame (ringsFrame, 6.0f * level, 6);
    const auto line = tickrules::nextFrame (lineFrame, 10.0f * juce::jlimit (0.0f, 1.0f, lineTarget), 10);
    const auto glow = tickrules::glowStep (level);
    const motion::MeterCard::State cardState { reference,
        readings.presence,
        reference == 2 && readings.valid,
        readings.correlation };

    tickrules::GroupFlags dirty {};
    dirty[(size_t) Group::scene] = ! motionPinned && (rings != ringsFrame || line != lineFrame);
    dirty[(size_t) Group::logo] = ! motionPinned && glow != logo.glowStep;
    dirty[(size_t) Group::card] = scopePending || (forcedReference < 0 && tickrules::cardChanges (card.state, cardState));

    tickrules::GroupWaits waits { sceneWait, logoWait, cardWait };
    const auto chosen = tickrules::chooseGroup (dirty, waits);
    // While idle the ticks are rare, so every dirty group is brought up to date at once.
    const auto update = [&] (Group g)
    { return dirty[(size_t) g] && (chosen == g || idle); };

    if (update (Group::scene))
    {
        ringsFrame = rings;
        lineFrame = line;
        showFrames();
    }

    if (update (Group::logo))
    {
        logo.level = level;
        if (glow != logo.glowStep)
        {
            logo.glowStep = glow;
            logo.repaint();
        }
    }

    if (update (Group::card))
    {
        if (forcedReference < 0)
            card.setState (cardState);

        if (scopePending)
        {
            card.scope = scope;
            card.overlay = {};
            card.repaint (motion::MeterCard::scopeBand - card.getPosition());
            scopePending = false;
        }
    }

    tickrules::updateWaits (waits, dirty, chosen, idle);
    sceneWait = waits[(size_t) Group::scene];
    logoWait = waits[(size_t) Group::logo];
    cardWait = waits[(size_t) Group::card];
}

void TindraEditor::showFrames()
{
    const auto r = juce::jlimit (0, 6, ringsFrame);
    const auto l = juce::jlimit (0, 10, lineFrame);

    for (auto* tile : { &ringsLeft, &lineLeaf, &ringsRight })
    {
        const auto tileLine = tile->line ? l : 0;
        if (tile->ringsLevel != r || tile->lineLevel != tileLine)
        {
            tile->ringsLevel = r;
            tile->lineLevel = tileLine;
            tile->repaint();
        }
    }
}

void TindraEditor::showLearnTarget()
{
    const auto learned = processorRef.midiLearn.state == MidiLearnManager::State::learned;
    const std::pair<dovakit::RoomKnob*, const char*> knobs[] = { { delayKnob.get(), DovaParams::delay },
        { rotateKnob.get(), DovaParams::rotate },
        { fineKnob.get(), DovaParams::fine },
        { centerKnob.get(), DovaParams::center },
        { trimKnob.get(), DovaParams::trim } };

    for (const auto& [knob, id] : knobs)
    {
        const auto learning = learnTarget.isNotEmpty() && learnTarget == id && ! learned;
        if (knob != nullptr && knob->learning != learning)
        {
            knob->learning = learning;
            knob->repaint();
        }
    }
}

bool TindraEditor::isEngaged() const
{
    return bypassParameter == nullptr || bypassParameter->getValue() < 0.5f;
}

void TindraEditor::refreshKeys()
{
    const auto isB = processorRef.activeSlot.load() == DovaProcessor::Slot::B;
    if (aKey.lit == isB || bKey.lit != isB)
    {
        aKey.lit = ! isB;
        bKey.lit = isB;
        aKey.repaint();
        bKey.repaint();
    }

    undoKey.setEnabled (processorRef.undoHistory.canUndo());
    // Any change since the last undo or redo makes Redo stale.
    redoKey.setEnabled (processorRef.undoHistory.canRedo());

    const auto user = userPresetNameNow();
    const auto name = user.isNotEmpty() ? user : processorRef.getProgramName (processorRef.getCurrentProgram());
    const juce::String origin = user.isNotEmpty() ? "USER" : "FACTORY";
    if (name != presetField.preset || origin != presetField.origin)
    {
        presetField.preset = name;
        presetField.origin = origin;
        presetField.repaint();
    }

    const auto engaged = isEngaged();
    if (engaged != engageKey.engaged)
    {
        engageKey.engaged = engaged;
        engageKey.repaint();
    }

    const auto settings = processorRef.readSettings();
    if (polarityKey.getToggleState() != settings.polarity)
        polarityKey.setToggleState (settings.polarity, juce::dontSendNotification);

    const auto sum = settings.listenMode == static_cast<int> (ListenMode::sum);
    const auto nullTest = settings.listenMode == static_cast<int> (ListenMode::nullTest);
    // The card's LISTEN readout shows the mode.
    if (sumKey.getToggleState() != sum || nullKey.getToggleState() != nullTest)
        card.repaint (cardStrip - card.getPosition());
    if (sumKey.getToggleState() != sum)
        sumKey.setToggleState (sum, juce::dontSendNotification);
    if (nullKey.getToggleState() != nullTest)
        nullKey.setToggleState (nullTest, juce::dontSendNotification);
}

juce::StringArray TindraEditor::referenceMessage (int referenceState)
{
    return cardtexts::referenceMessage (referenceState);
}
