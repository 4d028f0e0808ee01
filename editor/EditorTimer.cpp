#include "TindraEditor.h"

// Smallest bodies that keep the window correct: keys follow the processor; meters and artwork wait.

void TindraEditor::updateTimer()
{
    if (! isShowing())
    {
        stopTimer();
        return;
    }

    if (! isTimerRunning())
        startTimer (33);
}

void TindraEditor::timerCallback()
{
    if (paramsDirty.exchange (false))
        for (auto* knob : { delayKnob.get(), rotateKnob.get(), fineKnob.get(), centerKnob.get(), trimKnob.get() })
            if (knob != nullptr)
                knob->repaint();

    refreshKeys();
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

    undoKey.setEnabled (processorRef.undoHistory.firstDifferentFromNow() >= 0);
    redoKey.setEnabled (! processorRef.undoHistory.stacks.redoStack.empty());

    const auto user = userPresetNameNow();
    const auto name = user.isNotEmpty() ? user : processorRef.getProgramName (processorRef.getCurrentProgram());
    const juce::String origin = user.isNotEmpty() ? "USER" : "FACTORY";
    if (name != presetField.preset || origin != presetField.origin)
    {
        presetField.preset = name;
        presetField.origin = origin;
        presetField.repaint();
    }

    const auto engaged = bypassParameter == nullptr || bypassParameter->getValue() < 0.5f;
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
    if (sumKey.getToggleState() != sum)
        sumKey.setToggleState (sum, juce::dontSendNotification);
    if (nullKey.getToggleState() != nullTest)
        nullKey.setToggleState (nullTest, juce::dontSendNotification);
}

juce::StringArray TindraEditor::referenceMessage (int referenceState)
{
    if (referenceState == 1)
        return { "REFERENCE SILENT", "CORRELATION OFF" };
    if (referenceState == 0)
        return { "NO REFERENCE", "CORRELATION OFF" };
    return {};
}
