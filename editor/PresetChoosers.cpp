#include "TindraEditor.h"

// Smallest bodies that keep the window correct: no dialogs yet.

void TindraEditor::launchChooser (const ChooserRequest&, std::function<void (const juce::File&)>) {}

void TindraEditor::launchSaveChooser() {}

void TindraEditor::launchLoadChooser() {}

bool TindraEditor::savePresetFile (const juce::File&)
{
    refreshKeys();
    return false;
}

bool TindraEditor::loadPresetFile (const juce::File&)
{
    refreshKeys();
    return false;
}

void TindraEditor::showMessage (const juce::String&, const juce::String&) {}
