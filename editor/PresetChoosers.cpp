#include "TindraEditor.h"

#include "ChooserLauncher.h"
#include "desktop/PopupFocus.h"
#include "PresetFile.h"

namespace
{
/** Asks before a save writes over an existing file that the dialog did not ask about, then saves. */
void saveAfterAsking (TindraEditor& editor, const juce::File& chosen)
{
    if (! DovaPresetFile::replacesAnotherFile (chosen))
    {
        editor.savePresetFile (chosen);
        return;
    }

    const auto written = DovaPresetFile::withExtension (chosen);
    auto* alert = new juce::AlertWindow ("Replace \"" + written.getFileNameWithoutExtension() + "\"?",
        "A preset named \"" + written.getFileName() + "\" already exists in " + written.getParentDirectory().getFullPathName()
            + ". Replacing it overwrites its settings.",
        juce::MessageBoxIconType::NoIcon,
        &editor);
    alert->setLookAndFeel (&editor.getLookAndFeel());
    alert->addButton ("Replace", 1);
    alert->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<TindraEditor> safe (&editor);
    alert->enterModalState (true,
        tindra::popupfocus::keysBackAfterAlert (editor, [safe, chosen] (int result)
            {
                if (result == 1 && safe != nullptr)
                    safe->savePresetFile (chosen); }),
        true);
}
} // namespace

void TindraEditor::launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen)
{
    juce::Component::SafePointer<TindraEditor> safe (this);
    auto deliver = [safe, onChosen = std::move (onChosen)] (const juce::File& result)
    {
        if (safe != nullptr && result != juce::File() && onChosen != nullptr)
            onChosen (result);

        // The dialog was a window of its own; chosen or cancelled, the keys come back here.
        if (safe != nullptr)
            tindra::popupfocus::keysBackLater (*safe);
    };

    if (const auto& replacement = tindra::chooserLauncher())
    {
        replacement (request, std::move (deliver));
        return;
    }

    // Destroying the previous chooser closes its dialog, if it is still open.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.start, request.patterns, true, false, nullptr);

    // On Linux the framework starts the system's dialog program from the folder the dialog opens
    // in by moving this whole process there; the host gets its own working folder back at once.
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    chooser->launchAsync (request.flags, [deliver] (const juce::FileChooser& fc)
        { deliver (fc.getResult()); });
    workingFolder.setAsCurrentWorkingDirectory();
}

void TindraEditor::launchSaveChooser()
{
    const auto folder = DovaPresetFile::ensureDefaultFolder();
    auto name = userPresetNameNow();

    if (name.isEmpty())
        name = processorRef.getProgramName (processorRef.getCurrentProgram());

    const ChooserRequest request { "Save preset",
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::warnAboutOverwriting,
        juce::String ("*") + DovaPresetFile::extension,
        folder.getChildFile (DovaPresetFile::suggestedFileName (name) + DovaPresetFile::extension) };

    // The dialog asks about the name it was given; the preset extension may lead elsewhere.
    launchChooser (request, [this] (const juce::File& chosen)
        { saveAfterAsking (*this, chosen); });
}

void TindraEditor::launchLoadChooser()
{
    const ChooserRequest request { "Load preset",
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        juce::String ("*") + DovaPresetFile::extension,
        DovaPresetFile::ensureDefaultFolder() };

    launchChooser (request, [this] (const juce::File& chosen)
        { loadPresetFile (chosen); });
}

bool TindraEditor::savePresetFile (const juce::File& file)
{
    const auto outcome = DovaPresetFile::save (processorRef, file);

    if (! outcome.ok)
        showMessage ("The preset was not saved", outcome.message);

    refreshKeys();
    return outcome.ok;
}

bool TindraEditor::loadPresetFile (const juce::File& file)
{
    const auto outcome = DovaPresetFile::load (processorRef, file);

    if (! outcome.ok)
        showMessage ("The preset was not loaded", outcome.message);

    refreshKeys();
    return outcome.ok;
}

void TindraEditor::showMessage (const juce::String& title, const juce::String& text)
{
    auto* alert = new juce::AlertWindow (title, text, juce::MessageBoxIconType::NoIcon, this);
    alert->setLookAndFeel (lookAndFeel.get());
    alert->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    alert->enterModalState (true, tindra::popupfocus::keysBackAfterAlert (*this), true);
}
