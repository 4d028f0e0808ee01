/*
 * Turns header clicks, keys and menu choices into calls on the processor, and carries the
 * MIDI-learn state back into the editor. A menu is built from a snapshot of the current state and
 * shown with a callback, which hands the chosen id to the method that knows that menu's ids. Two
 * members link these steps: userPresets holds the files behind the user preset ids, and
 * learnTarget names the control waiting for a controller. Both must be set before the choice or
 * the captured controller that relies on them arrives.
 */
#include "TindraEditor.h"

#include "BuildSettings.h"
#include "desktop/HostKeys.h"
#include "Launcher.h"
#include "MenuContents.h"
#include "desktop/PopupFocus.h"
#include "MenuIds.h"
#include "PresetFile.h"
#include "PresetStepping.h"
#include "Presets.h"
#include "Shortcuts.h"
#include "UserPresetList.h"

namespace
{
juce::String manualAddress()
{
    return orvane::settings::makerWebsite() + "/tavrin-keelmark-manual";
}

/** The user area of the display the editor is on; none when the system knows no display. */
std::optional<juce::Rectangle<int>> displayUserArea (const juce::Component& editor)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // An editor that is not showing has no useful screen position, so a one-unit rectangle at the
    // desktop origin stands in for it.
    const auto* display = displays.getDisplayForRect (editor.isShowing() ? editor.getScreenBounds() : juce::Rectangle<int> (0, 0, 1, 1));

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    // A missing area counts as no limit in windowSizeEnabled(), while an empty rectangle would
    // grey out every size but the current one.
    if (display == nullptr)
        return std::nullopt;

    return display->userArea;
}
} // namespace

// Keys are told apart by their exact names, so a key whose name matches no branch does nothing but
// refresh.
void TindraEditor::headerKeyClicked (const juce::String& keyName)
{
    if (keyName == "Menu")
        showPresetMenu (true, menuKey);
    else if (keyName == "Save")
        launchSaveChooser();
    else if (keyName == "Previous preset")
        stepPreset (-1);
    else if (keyName == "Next preset")
        stepPreset (1);
    else if (keyName == "A")
        processorRef.selectCompareSlot (DovaProcessor::Slot::A);
    else if (keyName == "B")
        processorRef.selectCompareSlot (DovaProcessor::Slot::B);
    else if (keyName == "A>B")
        processorRef.copyAToB();
    else if (keyName == "Undo")
        processorRef.undoHistory.undo();
    else if (keyName == "Redo")
        processorRef.undoHistory.redo();
    else if (keyName == "Settings")
        showSettingsMenu();
    else if (keyName == "Help")
    {
        // Through the launcher: the framework's own browser start passes the address to a shell.
        const auto address = manualAddress();
        openOutside (address, "The manual could not be opened", "The manual is at " + address + ".");
    }

    // Shows the effect at once instead of at the next timer tick, for example Undo greying out
    // after its last step.
    refreshKeys();
}

bool TindraEditor::keyPressed (const juce::KeyPress& key)
{
    // The second argument says whether a control is waiting for a controller, so the shortcut
    // table can take that into account.
    switch (tindra::shortcutFor (key, learnTarget.isNotEmpty()))
    {
        case tindra::ShortcutAction::cancelLearn:
            cancelLearn();
            return true;

        case tindra::ShortcutAction::undo:
            processorRef.undoHistory.undo();
            refreshKeys();
            return true;

        case tindra::ShortcutAction::redo:
            processorRef.undoHistory.redo();
            refreshKeys();
            return true;

        case tindra::ShortcutAction::none:
            break;
    }

    // Nothing of the window wants the key, so the host gets it; Tab still travels between the knobs.
    if (! key.isKeyCode (juce::KeyPress::tabKey))
        tindra::hostkeys::passOn (*this);

    // False even for a key passed on to the host: JUCE moves the focus on Tab only when no
    // component has used the key.
    return false;
}

void TindraEditor::stepPreset (int delta)
{
    // Steps through the menu's order, not the program numbers. The flag for a loaded user preset
    // is passed along because the program number alone does not reveal one.
    const auto target = tindra::presetStepTarget (DovaPresets::menuOrder(),
        processorRef.getCurrentProgram(),
        userPresetNameNow().isNotEmpty(),
        delta);

    // A negative target means there is nowhere to step, and it must not reach setCurrentProgram().
    if (target < 0)
        return;

    processorRef.setCurrentProgram (target);
    refreshKeys();
}

void TindraEditor::showPresetMenu (bool withActions, juce::Component& anchor)
{
    auto menu = buildMainMenu (withActions);
    // The editor keeps ownership of the look; with a null pointer the menu uses JUCE's default
    // one.
    menu.setLookAndFeel (lookAndFeel.get());

    // Runs only while this window exists.
    tindra::popupfocus::showMenu (std::move (menu), menuOptions (anchor), *this, [this] (int id)
        { chooseMainItem (id); });
}

// Besides building the menu, this reloads userPresets from the folder. chooseMainItem() needs that
// list to turn an id back into a file.
juce::PopupMenu TindraEditor::buildMainMenu (bool withActions)
{
    // Ids of a menu still open map to this newer list.
    userPresets = tindra::listUserPresets (DovaPresetFile::defaultFolder());
    return tindra::buildMainMenu ({ DovaPresets::all(), processorRef.getCurrentProgram(), userPresetNameNow(), userPresets, withActions });
}

void TindraEditor::chooseMainItem (int id)
{
    namespace ids = tindra::menuid;

    // JUCE reports 0 for a menu closed without a choice, and information lines have the id -1. Let
    // through, 0 would select program -1 below.
    if (id < 1)
        return;

    if (id <= ids::lastFactoryPreset)
    {
        // Ids count from 1 and programs from 0, so item 1 selects program 0.
        processorRef.setCurrentProgram (id - 1);
    }
    else if (id >= ids::firstUserPreset && id <= ids::lastUserPreset)
    {
        const auto index = id - ids::firstUserPreset;

        // The list may have been rebuilt shorter since the menu opened. With five files left, id
        // 10005 gives index 5 and is ignored.
        if (juce::isPositiveAndBelow (index, userPresets.size()))
            loadPresetFile (userPresets[index]);
    }
    else if (id == ids::resetToDefault)
    {
        processorRef.resetToDefaults();
    }
    else if (id == ids::savePreset)
    {
        launchSaveChooser();
    }
    else if (id == ids::loadPreset)
    {
        launchLoadChooser();
    }
    else if (id == ids::openPresetsFolder)
    {
        const auto folder = DovaPresetFile::ensureDefaultFolder();
        openOutside (folder.getFullPathName(),
            "The presets folder could not be opened",
            "The presets are in " + folder.getFullPathName() + ".");
    }
    else if (id == ids::checkForUpdates)
    {
        updateChecker.checkNow();
    }

    refreshKeys();
}

void TindraEditor::openOutside (const juce::String& addressOrPath, const juce::String& failureTitle, const juce::String& whereItIs)
{
    // The opener may fail long after the click, when this window may be closed.
    const auto report = [safe = juce::Component::SafePointer<TindraEditor> (this), failureTitle, whereItIs] (const juce::String& why)
    {
        // The texts are joined with a full stop, so the reason should come without one and
        // whereItIs should be a whole sentence.
        if (safe != nullptr)
            safe->showMessage (failureTitle, why + ". " + whereItIs);
    };

    const auto error = orvane::launcher::openExternally (addressOrPath, report);

    // An error known at once is the return value, and a later one goes to the callback; both end
    // in the same message. An empty return only means that nothing has failed so far.
    if (error.isNotEmpty())
        report (error);
}

juce::PopupMenu::Options TindraEditor::menuOptions (juce::Component& anchor)
{
    const auto scale = lookAndFeel != nullptr ? lookAndFeel->scale : 1.0f;

    // The order counts: withTargetComponent() also sets the target area to the whole editor, so
    // the anchor's area has to come after it. Rows grow with the look's scale, for example to 42
    // units at 1.5.
    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withStandardItemHeight (juce::roundToInt (28.0f * scale))
        .withTargetScreenArea (anchor.getScreenBounds());
}

void TindraEditor::showSettingsMenu()
{
    auto menu = buildSettingsMenu();
    menu.setLookAndFeel (lookAndFeel.get());

    tindra::popupfocus::showMenu (std::move (menu), menuOptions (settingsKey), *this, [this] (int id)
        {
            if (id >= 1)
                chooseSettingsItem (id); });
}

juce::PopupMenu TindraEditor::buildSettingsMenu()
{
    tindra::SettingsMenuContent shown;
    shown.scales.assign (windowsize::scales.begin(), windowsize::scales.end());
    // Taken from the width alone, so it holds for both sides only while the window keeps its 960
    // by 600 shape. A width of 1200 gives 1.25.
    shown.currentScale = (float) getWidth() / 960.0f;
    shown.userArea = displayUserArea (*this);

    for (auto* parameter : processorRef.getParameters())
    {
        int cc = 0, channel = 0;

        // Once one mapping is found, the short circuit skips further lookups. The controller and
        // channel are not used here.
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            shown.anyMapping = shown.anyMapping || processorRef.midiLearn.getMappingFor (withID->paramID, cc, channel);
    }

    // Called while buildSettingsMenu() runs below, so the captured pointer does not have to
    // outlive this method.
    shown.addNoticesItem = [this] (juce::PopupMenu& menu)
    { kestnotices::addMenuItem (menu, notices); };
    return tindra::buildSettingsMenu (shown);
}

// Takes ids of the settings menu only: 1 is the about item here but a factory preset in the main
// menu.
void TindraEditor::chooseSettingsItem (int id)
{
    namespace ids = tindra::menuid;

    if (id == ids::about)
    {
        showAbout();
    }
    else if (id == ids::clearAllMappings)
    {
        processorRef.midiLearn.clearAllMappings();
    }
    else if (id > ids::windowSizeOffset)
    {
        // Reverses windowSizeId(): id 225 gives 1.25, hence 1200 by 750. The limits keep an
        // unexpected id from asking for an extreme size.
        const auto s = juce::jlimit (0.75f, 2.0f, (float) (id - ids::windowSizeOffset) / 100.0f);
        const juce::Rectangle<int> requested (juce::roundToInt (960.0f * s), juce::roundToInt (600.0f * s));

        // Local bounds start at 0, 0 just as the requested rectangle does, so this compares sizes
        // only.
        if (requested != getLocalBounds())
        {
            // Remembered as picked: a host may answer by keeping the window at another size.
            pickedScale.pick (s, requested, getLocalBounds());
            // The pick comes first because setSize() calls resized() before it returns, and the
            // code that runs then must already find the pick.
            setSize (requested.getWidth(), requested.getHeight());
        }
        else if (saveArmed && (pickedScale.holds() || ! juce::approximatelyEqual (windowsize::load (settingsName), s)))
        {
            // The size the window has, but not the one remembered or about to be (a host kept it
            // after an earlier pick): remembered now, through the same countdown as a resize.
            pickedScale.pick (s, requested, requested);
            saveSize.startTimer (500);
        }
    }
}

void TindraEditor::showAbout()
{
    showMessage (DovaPresetFile::productName,
        "Version " + tindra::versionText() + "\nOrvane\n" + orvane::settings::makerWebsite());
}

juce::PopupMenu TindraEditor::learnMenuFor (const juce::String& paramID) const
{
    auto* parameter = processorRef.apvts.getParameter (paramID);

    // An unknown parameter yields an empty menu, which showLearnMenu() takes as nothing to show.
    if (parameter == nullptr)
        return {};

    tindra::LearnMenuContent shown;
    shown.parameterName = parameter->getName (32);
    shown.learnPending = learnTarget == paramID;

    int cc = 0, channel = 0;

    // The mapping stays unset unless the lookup succeeds, so the zeros above never appear as a
    // controller and channel.
    if (processorRef.midiLearn.getMappingFor (paramID, cc, channel))
        shown.mapping = std::make_pair (cc, channel);

    return tindra::buildLearnMenu (shown);
}

void TindraEditor::showLearnMenu (const juce::String& paramID)
{
    auto menu = learnMenuFor (paramID);

    if (menu.getNumItems() == 0)
        return;

    menu.setLookAndFeel (lookAndFeel.get());

    // Where the user right-clicked, not against the control's whole area.
    const auto options = menuOptions (*this).withTargetScreenArea (juce::Rectangle<int> (1, 1).withPosition (juce::Desktop::getMousePosition()));

    // The id is captured by copy, because the caller's string may be gone by the time the user
    // chooses.
    tindra::popupfocus::showMenu (std::move (menu), options, *this, [this, paramID] (int id)
        {
            if (id >= 1)
                learnChosen (paramID, id); });
}

void TindraEditor::learnChosen (const juce::String& paramID, int id)
{
    namespace ids = tindra::menuid;
    auto& learn = processorRef.midiLearn;

    if (id == ids::learn && paramID.isNotEmpty())
    {
        // Set before listening starts: learnStateChanged() cancels a captured controller when no
        // target is set.
        learnTarget = paramID;
        learn.startLearn();
    }
    else if (id == ids::forget && paramID.isNotEmpty())
    {
        learn.removeMapping (paramID);
    }
    else if (id == ids::clearAll)
    {
        learn.clearAllMappings();
    }
    else if (id == ids::cancelLearn)
    {
        cancelLearn();
    }
}

// Follows the learn manager's state. The target is kept while it listens, receives the mapping
// once a controller is captured, and is cleared when the manager is learned or idle.
void TindraEditor::learnStateChanged()
{
    auto& learn = processorRef.midiLearn;

    switch (learn.state)
    {
        case MidiLearnManager::State::idle:
        case MidiLearnManager::State::learned:
            learnTarget.clear();
            break;

        case MidiLearnManager::State::listening:
            break;

        case MidiLearnManager::State::captured:
            // completeLearn reports learned before it returns, which clears the target.
            if (learnTarget.isNotEmpty())
                learn.completeLearn (learnTarget);
            else
                learn.cancel();
            break;
    }
}

void TindraEditor::cancelLearn()
{
    // Cleared before cancel(), so a state change reported during that call finds no control
    // waiting.
    learnTarget.clear();

    if (processorRef.midiLearn.state != MidiLearnManager::State::idle)
        processorRef.midiLearn.cancel();
}
