/*
 * Builds the editor's pop-up menus from plain content structs, without reaching into the editor or
 * the processor. Each choosable item gets an id from MenuIds.h, and the editor turns the chosen id
 * back into an action, so the id arithmetic on both sides must change together. Information lines
 * are added disabled and share one id.
 */
#include "MenuContents.h"

#include "MenuIds.h"
#include "PresetFile.h"

#include <cmath>

namespace tindra
{
juce::String versionText()
{
#ifdef JucePlugin_VersionString
    return JucePlugin_VersionString;
#else
    // Used where the build does not define the JUCE plug-in version.
    return "1.0.0";
#endif
}

juce::String ellipsis()
{
    // The bytes are UTF-8, while juce::String's plain char constructor expects ASCII, hence
    // fromUTF8().
    return juce::String::fromUTF8 ("\xe2\x80\xa6");
}

juce::PopupMenu buildMainMenu (const MainMenuContent& content)
{
    juce::PopupMenu menu;
    juce::StringArray categories;
    // Runs parallel to categories: both grow together, and the same index finds a name and its
    // submenu.
    std::vector<juce::PopupMenu> categoryMenus;

    for (size_t i = 0; i < content.factory.size(); ++i)
    {
        const auto& preset = content.factory[i];
        // Counts through the whole factory list, not within a submenu, so program 4 has the id 5
        // wherever it is shown.
        const auto id = menuid::firstFactoryPreset + (int) i;
        const auto ticked = content.userPresetName.isEmpty() && (int) i == content.currentProgram;
        const auto category = DovaPresets::categoryOf (preset);

        if (category.isEmpty())
        {
            menu.addItem (id, preset.name, true, ticked);
            continue;
        }

        auto index = categories.indexOf (category);

        if (index < 0)
        {
            index = categories.size();
            categories.add (category);
            categoryMenus.emplace_back();
        }

        // Drops the part up to the first " / ", since the submenu already shows the category. JUCE
        // returns an empty string when the mark is absent, so a preset with a category needs it in
        // its name.
        categoryMenus[(size_t) index].addItem (id, juce::String (preset.name).fromFirstOccurrenceOf (" / ", false, false), true, ticked);
    }

    menu.addSeparator();

    // Added only now because addSubMenu() takes a copy, which would miss presets added later.
    // Categories keep the order in which they first appear.
    for (int c = 0; c < categories.size(); ++c)
        menu.addSubMenu (categories[c], categoryMenus[(size_t) c]);

    juce::PopupMenu user;

    // Ids past the user range would run the preset actions, so a huge folder lists its first files only.
    const auto listed = juce::jmin (content.userPresets.size(), menuid::lastUserPreset - menuid::firstUserPreset + 1);

    // Item i must stay file i of the list, because chooseMainItem() uses the id as an index into
    // it. The last possible id is 10000 + 10000 = 20000.
    for (int i = 0; i < listed; ++i)
    {
        const auto name = content.userPresets.getReference (i).getFileNameWithoutExtension();
        user.addItem (menuid::firstUserPreset + i, name, true, name == content.userPresetName);
    }

    // JUCE disables a submenu that has no items, so this line keeps "User" open to the pointer.
    if (content.userPresets.isEmpty())
        user.addItem (menuid::info, "No saved presets yet", false, false);

    menu.addSeparator();
    menu.addSubMenu ("User", user);

    if (content.withActions)
    {
        menu.addSeparator();
        menu.addItem (menuid::resetToDefault, "Reset to default");
        menu.addItem (menuid::savePreset, "Save preset" + ellipsis());
        menu.addItem (menuid::loadPreset, "Load preset" + ellipsis());
        menu.addItem (menuid::openPresetsFolder, "Open presets folder");
        menu.addSeparator();
        menu.addItem (menuid::checkForUpdates, "Check for updates" + ellipsis());
    }

    return menu;
}

int windowSizeId (float scale)
{
    // Rounded, so float error cannot shift the id: 1.25 gives 225. The offset keeps sizes clear of
    // the menu's low fixed ids.
    return juce::roundToInt (100.0f * scale) + menuid::windowSizeOffset;
}

bool isCurrentWindowSize (float scale, float currentScale)
{
    // The tolerance is a little under 10 units of width, so a window 1205 wide (1.2552) still
    // counts as 1.25.
    return std::abs (currentScale - scale) < 0.01f;
}

bool windowSizeEnabled (float scale, float currentScale, const std::optional<juce::Rectangle<int>>& userArea)
{
    // The current size stays choosable even where it does not fit, since picking it again lets
    // chooseSettingsItem() remember a size the host kept.
    if (! userArea.has_value() || isCurrentWindowSize (scale, currentScale))
        return true;

    // Scale 1.5 needs 1440 by 932, so an area of 1440 by 900 disables it.
    return (float) userArea->getWidth() >= 960.0f * scale && (float) userArea->getHeight() >= 600.0f * scale + 32.0f;
}

juce::PopupMenu buildSettingsMenu (const SettingsMenuContent& content)
{
    juce::PopupMenu sizes;

    for (const auto s : content.scales)
        sizes.addItem (windowSizeId (s),
            juce::String (juce::roundToInt (100.0f * s)) + " %",
            windowSizeEnabled (s, content.currentScale, content.userArea),
            isCurrentWindowSize (s, content.currentScale));

    juce::PopupMenu menu;
    menu.addSubMenu ("Window size", sizes);
    menu.addSeparator();
    menu.addSectionHeader ("MIDI");
    menu.addItem (menuid::info, "Right-click a control to learn it", false, false);
    menu.addItem (menuid::clearAllMappings, "Clear all MIDI mappings", content.anyMapping, false);
    menu.addSeparator();

    // Calling an empty std::function throws, so content without a notices item is checked for
    // here.
    if (content.addNoticesItem)
        content.addNoticesItem (menu);

    // If no notices item was added, this follows the previous separator directly, and JUCE does
    // not add a second one in a row.
    menu.addSeparator();
    menu.addItem (menuid::about, "About " + juce::String (DovaPresetFile::productName) + ellipsis());
    menu.addItem (menuid::info, "Version " + versionText(), false, false);
    return menu;
}

juce::PopupMenu buildLearnMenu (const LearnMenuContent& content)
{
    juce::PopupMenu menu;

    if (! content.parameterName.has_value())
        return menu;

    menu.addSectionHeader (*content.parameterName);

    if (content.learnPending)
        menu.addItem (menuid::cancelLearn, "Cancel MIDI Learn");
    else
        menu.addItem (menuid::learn, "MIDI Learn");

    if (content.mapping.has_value())
        menu.addItem (menuid::forget,
            "Forget CC " + juce::String (content.mapping->first) + " (channel " + juce::String (content.mapping->second) + ")");
    else
        menu.addItem (menuid::forget, "No MIDI controller mapped", false, false);

    menu.addSeparator();
    // Enabled even without a mapping here, because the content does not say whether other
    // parameters have one.
    menu.addItem (menuid::clearAll, "Clear all MIDI mappings");
    return menu;
}
} // namespace tindra
