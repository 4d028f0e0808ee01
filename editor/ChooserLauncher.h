#pragma once

#include "TindraEditor.h"

#include <functional>

namespace tindra
{
/** Opens one file dialog and calls onChosen later with the chosen file, or with the empty file
    when the user cancels. */
using ChooserLauncher = std::function<void (const TindraEditor::ChooserRequest& request, std::function<void (const juce::File&)> onChosen)>;

/** What the editor opens dialogs with instead of the system's own; empty for the system's. */
ChooserLauncher& chooserLauncher();

/** Puts a launcher in place for its own lifetime, so tests can answer a dialog without a person. */
class ScopedChooserLauncher
{
public:
    explicit ScopedChooserLauncher (ChooserLauncher launcher);
    ~ScopedChooserLauncher();

private:
    ChooserLauncher previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedChooserLauncher)
};
} // namespace tindra
