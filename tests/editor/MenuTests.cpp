/*
 * Builds the main, settings and learn menus from plain content values and compares them as data,
 * so no window is opened and nothing is clicked. Each menu is flattened with menuRecords, reached
 * into with subMenuOf or searched with findItem, and then checked for texts, ids, enabled state
 * and ticks. The ids are written out as numbers, so renumbering an entry fails here. Tests of the
 * preset listing work on real files in a temporary folder, and pass the resulting list on to the
 * menu where the two must agree.
 */
#include "MenuContents.h"
#include "MenuIds.h"
#include "MenuRecords.h"
#include "UserPresetList.h"

#include <gtest/gtest.h>

namespace
{
// The three bytes are one character in UTF-8. They go through fromUTF8 because a juce::String made
// straight from a char pointer expects plain ASCII.
const juce::String dots = juce::String::fromUTF8 ("\xe2\x80\xa6");

/** A fresh folder for preset files, deleted afterwards. */
class PresetFolder : public testing::Test
{
protected:
    // A TemporaryFile only picks an unused path and creates nothing there, so the folder has to be
    // made before add can write into it.
    void SetUp() override { ASSERT_TRUE (root.getFile().createDirectory()); }

    juce::File add (const juce::String& name)
    {
        auto f = root.getFile().getChildFile (name);
        // EXPECT rather than ASSERT, because the fatal macros of GoogleTest need a function that
        // returns void.
        EXPECT_TRUE (f.replaceWithText ("x"));
        return f;
    }

    juce::TemporaryFile root;
};

using Texts = std::vector<juce::String>;

/** The texts of a menu's entries, a separator as "--". */
Texts texts (const std::vector<MenuRecord>& records)
{
    Texts out;
    for (const auto& r : records)
        out.push_back (r.separator ? juce::String ("--") : r.text);
    return out;
}

TEST_F (PresetFolder, UserPresetsSortNaturallyWithoutRegardToCase)
{
    // Both parts of the order are put to the test: comparing character by character would place
    // "10" before "2", and comparing case would place "Take 10" before "take 2".
    add ("Take 10.keelmarkpreset");
    add ("take 2.keelmarkpreset");
    add ("Alpha.keelmarkpreset");

    const auto files = tindra::listUserPresets (root.getFile());
    ASSERT_EQ (files.size(), 3);

    // The content is, in order, the factory presets, the current program's index, the name of the
    // loaded user preset (empty for none), the user files and whether the actions follow.
    const auto menu = subMenuOf (tindra::buildMainMenu ({ DovaPresets::all(), 0, {}, files, true }), "User");
    const auto records = menuRecords (menu);
    ASSERT_EQ (records.size(), 3u);
    const char* expected[] = { "Alpha", "take 2", "Take 10" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (records[(size_t) i].text, juce::String (expected[i]));
        // A user entry's id is 10000 plus its place in the file list, so "Take 10" at index 2 has
        // 12002 minus 2000, that is 10002. The menu and the list must keep the same order, or a
        // pick would lead to another file.
        EXPECT_EQ (records[(size_t) i].id, 10000 + i);
        EXPECT_TRUE (records[(size_t) i].enabled);
        EXPECT_EQ (files[i].getFileNameWithoutExtension(), juce::String (expected[i]));
    }
}

TEST_F (PresetFolder, UserPresetsAreFilesWithTheExtensionInAnyCase)
{
    // Just the first two names qualify. The others fail for a different reason each: another
    // extension, the extension not at the end, a leading dot, a folder instead of a file, and a
    // file one level down.
    add ("Loud.KEELMARKPRESET");
    add ("quiet.KeelmarkPreset");
    add ("notes.txt");
    add ("Kick.keelmarkpreset.bak");
    add (".hidden.keelmarkpreset");
    root.getFile().getChildFile ("folder.keelmarkpreset").createDirectory();
    root.getFile().getChildFile ("sub").createDirectory();
    add ("sub/Deep.keelmarkpreset");

    juce::StringArray names;
    for (const auto& f : tindra::listUserPresets (root.getFile()))
        names.add (f.getFileName());

    EXPECT_EQ (names, juce::StringArray ({ "Loud.KEELMARKPRESET", "quiet.KeelmarkPreset" }));
}

TEST_F (PresetFolder, AMissingFolderListsNothingAndIsNotCreated)
{
    // Several levels are missing here, and the check after the listing shows that looking for
    // presets leaves the disk as it was.
    const auto missing = root.getFile().getChildFile ("Orvane/Keelmark/Presets");
    const auto files = tindra::listUserPresets (missing);
    EXPECT_TRUE (files.isEmpty());
    EXPECT_FALSE (missing.exists());

    const auto user = menuRecords (subMenuOf (tindra::buildMainMenu ({ DovaPresets::all(), 0, {}, files, true }), "User"));
    ASSERT_EQ (user.size(), 1u);
    EXPECT_EQ (user[0].text, juce::String ("No saved presets yet"));
    // The placeholder's -1 lies outside the ids of presets and actions.
    EXPECT_EQ (user[0].id, -1);
    EXPECT_FALSE (user[0].enabled);
}

TEST (MainMenu, FactoryPresetsByCategoryThenUserThenActions)
{
    const auto menu = tindra::buildMainMenu ({ DovaPresets::all(), 0, {}, {}, true });
    const auto top = menuRecords (menu);

    EXPECT_EQ (texts (top), Texts ({ "Init", "--", "Bass", "Drums", "Guitar", "--", "User", "--", "Reset to default", "Save preset" + dots, "Load preset" + dots, "Open presets folder", "--", "Check for updates" + dots }));
    // Factory ids are index + 1, because JUCE reports 0 when a menu is dismissed without a choice.
    EXPECT_EQ (top[0].id, 1);
    EXPECT_TRUE (top[0].ticked);
    EXPECT_EQ (top[8].id, 20001);
    EXPECT_EQ (top[9].id, 20002);
    EXPECT_EQ (top[10].id, 20003);
    EXPECT_EQ (top[11].id, 20004);
    EXPECT_EQ (top[13].id, 20005);

    // This range includes the separator at index 12, which passes because JUCE leaves a
    // separator's enabled flag at its default of true.
    for (size_t i = 8; i < top.size(); ++i)
        EXPECT_TRUE (top[i].enabled && ! top[i].ticked) << top[i].text;

    const auto bass = menuRecords (subMenuOf (menu, "Bass"));
    EXPECT_EQ (texts (bass), Texts ({ "DI to Amp", "Flip the Bus", "Kick and Bass" }));
    // Ids run on across the categories: "DI to Amp" is preset 1 and gets 2, "Amp and DI" is preset
    // 12 and gets 13.
    EXPECT_EQ (bass[0].id, 2);
    EXPECT_EQ (bass[2].id, 4);

    const auto guitar = menuRecords (subMenuOf (menu, "Guitar"));
    ASSERT_EQ (guitar.size(), 3u);
    EXPECT_EQ (guitar[2].text, juce::String ("Amp and DI"));
    EXPECT_EQ (guitar[2].id, 13);

    // Every factory preset has exactly one item, id = index + 1.
    for (size_t i = 0; i < DovaPresets::all().size(); ++i)
        EXPECT_TRUE (findItem (menu, (int) i + 1).enabled) << i;
}

TEST (MainMenu, TicksTheCurrentPreset)
{
    // The two names differ only in case, which makes them entries 10000 and 10001.
    const juce::Array<juce::File> files { juce::File ("/p/Kick Fix.keelmarkpreset"), juce::File ("/p/kick fix.keelmarkpreset") };

    auto menu = tindra::buildMainMenu ({ DovaPresets::all(), 5, {}, files, true });
    EXPECT_TRUE (findItem (menu, 6).ticked);
    EXPECT_FALSE (findItem (menu, 1).ticked);
    EXPECT_FALSE (findItem (menu, 10000).ticked);

    // With a user preset loaded no factory preset is ticked; the name must match exactly.
    menu = tindra::buildMainMenu ({ DovaPresets::all(), 5, "Kick Fix", files, true });
    EXPECT_FALSE (findItem (menu, 6).ticked);
    EXPECT_TRUE (findItem (menu, 10000).ticked);
    EXPECT_FALSE (findItem (menu, 10001).ticked);
}

TEST (MainMenu, UserIdsNeverReachTheActions)
{
    // User ids may run from 10000 to 20000, which is 10001 entries, so the last 4 of these 10005
    // files get none. Without the limit, the file at index 10001 would get 20001, the id of "Reset
    // to default".
    juce::Array<juce::File> files;
    for (int i = 0; i < 10005; ++i)
        files.add (juce::File ("/p/" + juce::String (i) + ".keelmarkpreset"));

    const auto menu = tindra::buildMainMenu ({ DovaPresets::all(), 0, {}, files, true });
    const auto user = menuRecords (subMenuOf (menu, "User"));
    ASSERT_EQ (user.size(), 10001u);
    EXPECT_EQ (user.back().id, 20000);
    // The User submenu comes before the actions, so a user entry with the same id would be found
    // first and fail this check.
    EXPECT_EQ (findItem (menu, 20001).text, juce::String ("Reset to default"));
}

TEST (MainMenu, ThePresetFieldMenuHasNoActions)
{
    const auto top = menuRecords (tindra::buildMainMenu ({ DovaPresets::all(), 0, {}, {}, false }));
    ASSERT_FALSE (top.empty());
    // With User as the last entry, no separator is left dangling where the actions would have
    // begun.
    EXPECT_EQ (top.back().text, juce::String ("User"));
    EXPECT_TRUE (top.back().submenu);
}

tindra::SettingsMenuContent settings (float current, std::optional<juce::Rectangle<int>> area)
{
    // anyMapping keeps its default, which the tests below take to be false. An empty area stands
    // for an unknown display.
    tindra::SettingsMenuContent c;
    c.scales = { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };
    c.currentScale = current;
    c.userArea = area;
    // The notices entry is supplied by a callback that receives the menu, and the builder decides
    // where in the order it lands.
    c.addNoticesItem = [] (juce::PopupMenu& m)
    { m.addItem ("Third-party notices" + dots, [] {}); };
    return c;
}

TEST (SettingsMenu, EntriesInOrder)
{
    const auto menu = tindra::buildSettingsMenu (settings (1.0f, {}));
    const auto top = menuRecords (menu);

    EXPECT_EQ (texts (top), Texts ({ "Window size", "--", "MIDI", "Right-click a control to learn it", "Clear all MIDI mappings", "--", "Third-party notices" + dots, "--", "About Tavrin Keelmark" + dots, "Version 1.0.0" }));
    EXPECT_TRUE (top[2].header);
    EXPECT_EQ (top[3].id, -1);
    EXPECT_FALSE (top[3].enabled);
    EXPECT_EQ (top[4].id, 2);
    EXPECT_EQ (top[8].id, 1);
    EXPECT_TRUE (top[8].enabled);
    EXPECT_EQ (top[9].id, -1);
    EXPECT_FALSE (top[9].enabled);

    const auto sizes = menuRecords (subMenuOf (menu, "Window size"));
    EXPECT_EQ (texts (sizes), Texts ({ "75 %", "100 %", "125 %", "150 %", "200 %" }));
    // A size's id is 100 plus its percentage: 75 % gives 175 and 200 % gives 300.
    const int ids[] = { 175, 200, 225, 250, 300 };
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        EXPECT_EQ (sizes[i].id, ids[i]);
        EXPECT_TRUE (sizes[i].enabled); // no display known: every size
        EXPECT_EQ (sizes[i].ticked, i == 1);
    }
}

TEST (SettingsMenu, ClearAllIsEnabledOnlyWithAMapping)
{
    auto content = settings (1.0f, {});
    EXPECT_FALSE (findItem (tindra::buildSettingsMenu (content), 2).enabled);
    content.anyMapping = true;
    EXPECT_TRUE (findItem (tindra::buildSettingsMenu (content), 2).enabled);
}

TEST (SettingsMenu, WindowSizesThatFitTheDisplay)
{
    // The window is 960 wide at 100 %, so 150 % needs exactly 1440 and fits in width; it is the
    // height of 870 that rules it out.
    const juce::Rectangle<int> area (0, 0, 1440, 870);

    const struct
    {
        float current;
        std::vector<bool> enabled; // 75, 100, 125, 150, 200
        // No size has the id 0, so 0 means that none is ticked.
        int tickedId;
    } cases[] = {
        { 1.0f, { true, true, true, false, false }, 200 },
        { 1.5f, { true, true, true, true, false }, 250 }, // the current size stays enabled
        { 1100.0f / 960.0f, { true, true, true, false, false }, 0 }, // a host size between the steps
    };

    for (const auto& c : cases)
    {
        const auto sizes = menuRecords (subMenuOf (tindra::buildSettingsMenu (settings (c.current, area)), "Window size"));
        ASSERT_EQ (sizes.size(), 5u);

        for (size_t i = 0; i < sizes.size(); ++i)
        {
            EXPECT_EQ (sizes[i].enabled, c.enabled[i]) << c.current << " " << sizes[i].text;
            EXPECT_EQ (sizes[i].ticked, sizes[i].id == c.tickedId) << c.current << " " << sizes[i].text;
        }
    }

    // The rule at its edges: 1200 by 782 holds 125 %, one unit less does not.
    EXPECT_TRUE (tindra::windowSizeEnabled (1.25f, 1.0f, juce::Rectangle<int> (1200, 782)));
    EXPECT_FALSE (tindra::windowSizeEnabled (1.25f, 1.0f, juce::Rectangle<int> (1199, 782)));
    EXPECT_FALSE (tindra::windowSizeEnabled (1.25f, 1.0f, juce::Rectangle<int> (1200, 781)));
    // 1.255 is close enough to 1.25 to count as the current size, which stays enabled even on an
    // area far too small for it.
    EXPECT_TRUE (tindra::windowSizeEnabled (1.25f, 1.255f, juce::Rectangle<int> (10, 10)));
}

TEST (LearnMenu, Entries)
{
    EXPECT_EQ (tindra::buildLearnMenu ({}).getNumItems(), 0);

    // The content is the control's name, whether it is learning now, and its mapping as controller
    // and channel, if it has one.
    auto records = menuRecords (tindra::buildLearnMenu ({ juce::String ("Delay"), false, {} }));
    EXPECT_EQ (texts (records), Texts ({ "Delay", "MIDI Learn", "No MIDI controller mapped", "--", "Clear all MIDI mappings" }));
    EXPECT_TRUE (records[0].header);
    EXPECT_EQ (records[1].id, 1);
    EXPECT_EQ (records[2].id, 2);
    EXPECT_FALSE (records[2].enabled);
    EXPECT_EQ (records[4].id, 3);
    EXPECT_TRUE (records[4].enabled); // always, unlike the settings menu

    records = menuRecords (tindra::buildLearnMenu ({ juce::String ("Trim"), true, std::make_pair (7, 16) }));
    EXPECT_EQ (texts (records), Texts ({ "Trim", "Cancel MIDI Learn", "Forget CC 7 (channel 16)", "--", "Clear all MIDI mappings" }));
    // While learning, the second line carries 4 instead of 1, so the chosen id alone tells
    // cancelling from starting. The line below keeps 2 with or without a mapping, and only its
    // text and enabled state change.
    EXPECT_EQ (records[1].id, 4);
    EXPECT_EQ (records[2].id, 2);
    EXPECT_TRUE (records[2].enabled);
}
} // namespace
