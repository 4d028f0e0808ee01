#include "TindraEditor.h"

// Smallest bodies that keep the window correct: clicks refresh the keys, learning never sticks.

void TindraEditor::headerKeyClicked (const juce::String&)
{
    refreshKeys();
}

bool TindraEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}

void TindraEditor::stepPreset (int)
{
    refreshKeys();
}

void TindraEditor::showPresetMenu (bool, juce::Component&) {}

juce::PopupMenu TindraEditor::buildMainMenu (bool)
{
    return {};
}

void TindraEditor::chooseMainItem (int) {}

juce::PopupMenu::Options TindraEditor::menuOptions (juce::Component& anchor)
{
    return juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (anchor.getScreenBounds());
}

void TindraEditor::showSettingsMenu() {}

juce::PopupMenu TindraEditor::buildSettingsMenu()
{
    return {};
}

void TindraEditor::chooseSettingsItem (int) {}

void TindraEditor::showAbout() {}

juce::PopupMenu TindraEditor::learnMenuFor (const juce::String&) const
{
    return {};
}

void TindraEditor::showLearnMenu (const juce::String&) {}

void TindraEditor::learnChosen (const juce::String&, int) {}

void TindraEditor::learnStateChanged()
{
    auto& learn = processorRef.midiLearn;
    if (learn.state == MidiLearnManager::State::captured)
    {
        if (learnTarget.isNotEmpty())
            learn.completeLearn (learnTarget);
        else
            learn.cancel();
    }
    else if (learn.state != MidiLearnManager::State::listening)
    {
        learnTarget.clear();
    }
}

void TindraEditor::cancelLearn()
{
    learnTarget.clear();
    if (processorRef.midiLearn.state != MidiLearnManager::State::idle)
        processorRef.midiLearn.cancel();
}
