/*
 * Checks the editor's menus mostly without showing them: a test builds a menu, reads its entries
 * as records, and passes an item id to the choose functions as if it had been clicked. In the main
 * menu, factory presets count from 1, user presets from 10000, and commands such as reset (20001)
 * lie above 20000. User ids are positions in the list built last, so a menu has to be built before
 * one is chosen. The last tests open real popup windows and pump the message loop until they
 * appear or go.
 */
#include "DesktopWindows.h"
#include "EditorFixture.h"
#include "support/FakePrograms.h"
#include "MenuRecords.h"
#include "OpenAlerts.h"
#include "Screenshots.h"

#include "ExitWatch.h"
#include "PresetFile.h"

namespace
{
class EditorMenuTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        // Alerts go first, while the editor and processor they were raised from still exist; the
        // base class then destroys both.
        closeAlerts (0);
        EditorFixture::TearDown();
    }

    /** Saves the current settings as a preset file of that name in the default folder. */
    juce::File savePreset (const juce::String& name)
    {
        // The name is given without an extension. The file to use afterwards is the one in the
        // outcome, whose name can differ: "Gone" is stored as "Gone.keelmarkpreset".
        const auto outcome = DovaPresetFile::save (*processor, DovaPresetFile::defaultFolder().getChildFile (name));
        EXPECT_TRUE (outcome.ok) << outcome.message;
        return outcome.file;
    }

    // In real units, not normalised: a delay of 2 ms reads 2.0. The id must exist, since an
    // unknown one gives a null pointer.
    float real (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }
};

TEST_F (EditorMenuTest, UserPresetsFromTheDefaultFolder)
{
    auto& e = open();
    const auto folder = DovaPresetFile::defaultFolder();

    auto user = menuRecords (subMenuOf (e.buildMainMenu (true), "User"));
    ASSERT_EQ (user.size(), 1u);
    EXPECT_EQ (user[0].text, juce::String ("No saved presets yet"));
    EXPECT_FALSE (folder.exists()); // building the menu creates nothing

    processor->setCurrentProgram (4);
    savePreset ("Take 10");
    processor->setCurrentProgram (1);
    savePreset ("take 2");
    processor->setCurrentProgram (11);
    savePreset ("Alpha");

    user = menuRecords (subMenuOf (e.buildMainMenu (false), "User"));
    ASSERT_EQ (user.size(), 3u);
    // The order ignores case and reads digits as numbers. Plain character order would put "Take
    // 10" before "take 2".
    EXPECT_EQ (user[0].text, juce::String ("Alpha"));
    EXPECT_EQ (user[1].text, juce::String ("take 2"));
    EXPECT_EQ (user[2].text, juce::String ("Take 10"));
    EXPECT_TRUE (user[0].ticked); // the last one saved is the current user preset
    EXPECT_EQ (user[2].id, 10002);

    // Choosing an entry loads that file.
    e.chooseMainItem (10002);
    EXPECT_EQ (e.presetName(), juce::String ("Take 10"));
    EXPECT_FLOAT_EQ (real ("delay"), 2.0f);

    // An id beyond the list (a file deleted since, a stale menu) does nothing.
    e.chooseMainItem (10003);
    // With three files, 10003 is the first id past the list and 20000 lies just below the
    // commands.
    e.chooseMainItem (20000);
    EXPECT_EQ (e.presetName(), juce::String ("Take 10"));
    EXPECT_TRUE (openAlerts().empty());
}

// Ids carry no file name, so an id from a menu that is still open is looked up in the newer list
// and can mean a different preset.
TEST_F (EditorMenuTest, AnOlderMenuMapsToTheNewestList)
{
    auto& e = open();
    savePreset ("B");
    e.buildMainMenu (true); // lists B as 10000
    savePreset ("A");
    e.buildMainMenu (false); // lists A, B
    e.chooseMainItem (10000); // what the first menu called B is now A
    EXPECT_EQ (e.presetName(), juce::String ("A"));
}

TEST_F (EditorMenuTest, AChosenUserPresetThatFailsShowsWhy)
{
    auto& e = open();
    const auto file = savePreset ("Gone");
    e.buildMainMenu (true);
    ASSERT_TRUE (file.deleteFile());

    e.chooseMainItem (10000);
    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getName(), juce::String ("The preset was not loaded"));
    EXPECT_EQ (alertMessage (*alerts[0]), juce::String ("\"Gone.keelmarkpreset\" could not be found."));
}

// A factory id is the program number plus one: 6 selects program 5. The last program is 12, so 14
// points past the end, and 0 and -1 before the start; the program stays at 5 for these.
TEST_F (EditorMenuTest, FactoryPresetsAndReset)
{
    auto& e = open();
    e.chooseMainItem (6);
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    EXPECT_FLOAT_EQ (real ("polarity"), 1.0f);
    EXPECT_EQ (e.presetName(), juce::String ("Drums / Snare Bottom"));

    e.chooseMainItem (14); // no preset 13: nothing
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    e.chooseMainItem (0);
    e.chooseMainItem (-1);
    e.chooseMainItem (20006);
    EXPECT_EQ (processor->getCurrentProgram(), 5);

    e.chooseMainItem (20001);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (real ("polarity"), 0.0f);
}

// The folder's path contains quotes, spaces and shell commands. It has to reach the opener as a
// single argument, unchanged; if a shell read it, the `touch` commands would leave files, which
// the last loop looks for in the likely working directories.
TEST_F (EditorMenuTest, OpenPresetsFolderCreatesItAndHandsItOverAsOneArgument)
{
    FakeOpener opener;
    // A home whose path a shell would run commands from.
    const auto hostileHome = home.folder.getChildFile ("it's \"$(touch injected)\" `touch injected2`; touch injected3");
    ASSERT_TRUE (hostileHome.createDirectory());
    ::setenv ("HOME", hostileHome.getFullPathName().toRawUTF8(), 1);

    auto& e = open();
    const auto folder = DovaPresetFile::defaultFolder();
    ASSERT_TRUE (folder.isAChildOf (hostileHome));
    ASSERT_FALSE (folder.exists());

    e.chooseMainItem (20004);
    ::setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);

    // The opener runs as a separate process, so its recorded arguments are complete only after it
    // has exited.
    ASSERT_TRUE (pumpUntil ([]
        { return orvane::launcher::ExitWatch::numWatched() == 0; },
        30000));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (opener.arguments(), juce::StringArray (folder.getFullPathName()));
    EXPECT_TRUE (openAlerts().empty());

    for (const auto& place : { home.folder, hostileHome, juce::File::getCurrentWorkingDirectory(), opener.folder })
        for (auto* name : { "injected", "injected2", "injected3" })
            EXPECT_FALSE (place.getChildFile (name).exists()) << place.getFullPathName() << " " << name;
}

TEST_F (EditorMenuTest, AFolderThatCannotBeOpenedSaysSo)
{
    FakeOpener opener;
    opener.removeEveryOpener();
    auto& e = open();
    e.chooseMainItem (20004);

    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getName(), juce::String ("The presets folder could not be opened"));
    EXPECT_TRUE (alertMessage (*alerts[0]).contains (DovaPresetFile::defaultFolder().getFullPathName()));
}

TEST_F (EditorMenuTest, WindowSizesFollowTheDisplay)
{
    auto& e = open();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;

    auto sizes = menuRecords (subMenuOf (e.buildSettingsMenu(), "Window size"));
    ASSERT_EQ (sizes.size(), 5u);
    const float scales[] = { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f };

    for (size_t i = 0; i < sizes.size(); ++i)
    {
        // A size fits if the display's user area holds the scaled 960 by 600 plus 32 in height:
        // 125 % needs 1200 by 782. Entry 1, 100 %, stays enabled even where it does not fit.
        const auto fits = (float) area.getWidth() >= 960.0f * scales[i] && (float) area.getHeight() >= 600.0f * scales[i] + 32.0f;
        EXPECT_EQ (sizes[i].enabled, fits || i == 1) << sizes[i].text;
        EXPECT_EQ (sizes[i].ticked, i == 1) << sizes[i].text;
    }

    // The host makes the window 1100 wide: nothing ticked; 100 % brings back the design size.
    e.setSize (1100, 688);
    sizes = menuRecords (subMenuOf (e.buildSettingsMenu(), "Window size"));
    for (const auto& s : sizes)
        EXPECT_FALSE (s.ticked) << s.text;

    // Size ids are 100 plus the percentage: 200 gives 960 by 600, 175 gives 720 by 450.
    e.chooseSettingsItem (200);
    EXPECT_EQ (e.getWidth(), 960);
    EXPECT_EQ (e.getHeight(), 600);
    e.chooseSettingsItem (175);
    EXPECT_EQ (e.getWidth(), 720);
    EXPECT_EQ (e.getHeight(), 450);

    // Ids between the entries do nothing; ids past the largest clamp to it.
    e.chooseSettingsItem (50);
    EXPECT_EQ (e.getWidth(), 720);
    e.chooseSettingsItem (std::numeric_limits<int>::max());
    EXPECT_EQ (e.getWidth(), 1920);
    EXPECT_EQ (e.getHeight(), 1200);
}

// The item height is 28 times the window's scale, with the scale held at 1.5: 720 wide gives 21,
// 1200 gives 35, and 1920 gives 42 where a factor of 2 would give 56.
TEST_F (EditorMenuTest, MenusGrowWithTheWindowAndOpenAgainstTheirKey)
{
    auto& e = open();
    auto* settingsKey = e.keyNamed ("Settings");
    ASSERT_NE (settingsKey, nullptr);

    const struct
    {
        int width, height, itemHeight;
    } cases[] = { { 720, 450, 21 }, { 960, 600, 28 }, { 1200, 750, 35 }, { 1920, 1200, 42 } };

    for (const auto& c : cases)
    {
        e.setSize (c.width, c.height);
        const auto options = e.menuOptions (*settingsKey);
        EXPECT_EQ (options.getStandardItemHeight(), c.itemHeight) << c.width;
        // The component is the whole editor while the area is just the key. JUCE's
        // withTargetComponent() also sets the area, so an area of its own has to be set after it.
        EXPECT_EQ (options.getTargetComponent(), &e);
        EXPECT_EQ (options.getTargetScreenArea(), settingsKey->getScreenBounds()) << c.width;
    }
}

TEST_F (EditorMenuTest, ClearAllMappingsIsEnabledOnlyWhenSomethingIsMapped)
{
    auto& e = open();
    EXPECT_FALSE (findItem (e.buildSettingsMenu(), 2).enabled);

    e.learnChosen ("center", 1);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 1), 0);
    processor->midiLearn.processMidi (midi);
    // Called by hand, so the controller just received becomes a mapping without waiting for the
    // timer.
    processor->midiLearn.timerCallback();

    EXPECT_TRUE (findItem (e.buildSettingsMenu(), 2).enabled);
    e.chooseSettingsItem (2);
    EXPECT_TRUE (processor->midiLearn.getMappings().empty());
    EXPECT_FALSE (findItem (e.buildSettingsMenu(), 2).enabled);
    EXPECT_TRUE (findItem (e.learnMenuFor ("center"), 3).enabled);
}

TEST_F (EditorMenuTest, TheNoticesItemOpensTheOverlay)
{
    auto& e = open();
    const auto menu = e.buildSettingsMenu();

    // The entry is found by its text and run through its own action, not by an id. The action is
    // tested first because calling an empty one throws.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.startsWith ("Third-party notices") && it.getItem().action)
            it.getItem().action();

    bool overlayShown = false;
    for (auto* child : e.getChildren())
        overlayShown |= child->isVisible() && dynamic_cast<kestnotices::Overlay*> (child) != nullptr;
    EXPECT_TRUE (overlayShown);
}

// Popups are windows of their own and outlive the editor here. Dismissing them after it is gone
// must not reach back into it, and the program still being 0 shows that no item was taken as
// chosen.
TEST_F (EditorMenuTest, MenusOpenWhenTheWindowClosesGoQuietly)
{
    auto& e = open();
    const auto before = desktopWindows();
    e.headerKeyClicked ("Menu");
    e.headerKeyClicked ("Settings");
    e.showLearnMenu ("delay");
    e.showLearnMenu ("no such parameter"); // shows nothing
    ASSERT_TRUE (pumpUntil ([&]
        { return newDesktopWindows (before).size() >= 1; }));

    editor.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([&]
        { return newDesktopWindows (before).empty(); }));
    EXPECT_EQ (processor->getCurrentProgram(), 0);
}

TEST_F (EditorMenuTest, MenuAndAlertScreenshots)
{
    auto& e = open();
    DovaPresetFile::save (*processor, DovaPresetFile::defaultFolder().getChildFile ("Kick Fix"));
    processor->setCurrentProgram (5);
    e.learnChosen ("trim", 1);

    // The windows are listed before `show` runs, so that whatever is new belongs to this menu. The
    // ASSERT leaves just this lambda, and the remaining menus are still tried.
    const auto shoot = [&] (const juce::String& name, std::function<void()> show)
    {
        const auto before = desktopWindows();
        show();
        std::vector<juce::Component*> windows;
        ASSERT_TRUE (pumpUntil ([&]
            {
                windows = newDesktopWindows (before);
                return ! windows.empty() && windows.front()->isShowing(); }))
            << name;
        EXPECT_EQ (&windows.front()->getLookAndFeel(), &e.getLookAndFeel()) << name;
        saveScreenshots (*windows.front(), name);
        // Waits until the menu is gone; otherwise it would count as already open in the next
        // call's list.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([&]
            { return newDesktopWindows (before).empty(); });
    };

    shoot ("menu-main", [&]
        { e.headerKeyClicked ("Menu"); });
    shoot ("menu-preset-field", [&]
        { e.showPresetMenu (false, e); });
    shoot ("menu-settings", [&]
        { e.headerKeyClicked ("Settings"); });
    shoot ("menu-learn", [&]
        { e.showLearnMenu ("trim"); });

    e.loadPresetFile (DovaPresetFile::defaultFolder().getChildFile ("Missing.keelmarkpreset"));
    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    saveScreenshots (*alerts[0], "alert-not-loaded");
}
} // namespace
