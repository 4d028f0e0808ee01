/*
 * Drives the preset dialogs and the alerts that follow them. In ChooserTest no real dialog opens:
 * AnsweredChooser records each request the window makes and keeps its answer function, choose()
 * then plays the user's pick, and the test looks at the files, the preset name and the open
 * alerts. Because the answer is given by hand, a test can also close the window between the
 * question and the answer. The last test leaves AnsweredChooser out and lets the framework start a
 * dialog program of the test's own.
 */
#include "AnsweredChooser.h"
#include "EditorFixture.h"
#include "OpenAlerts.h"
#include "Screenshots.h"

#include "PresetFile.h"

#include <optional>

namespace
{
/** A window whose file dialogs the test answers. */
class ChooserTest : public EditorFixture
{
protected:
    // Does not open the window: each test calls open() itself, with the dialogs already
    // redirected.
    void SetUp() override
    {
        EditorFixture::SetUp();
        dialogs = std::make_unique<AnsweredChooser>();
    }

    // Alerts a test left open are answered with 0 first, then the fixture takes the window down,
    // and the redirection ends last, so no real dialog can appear in between.
    void TearDown() override
    {
        closeAlerts (0);
        EditorFixture::TearDown();
        dialogs.reset();
    }

    /** The user picks this file (the empty file: cancels). */
    void choose (const juce::File& file) { dialogs->choose (file); }

    float real (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }

    // Keeps the answer function of the newest request only, and choose() uses it up, so every
    // choose() needs a launch before it.
    std::unique_ptr<AnsweredChooser> dialogs;
    const std::vector<TindraEditor::ChooserRequest>& requests() const { return dialogs->requests; }
};

// Reaches the same dialog three ways: the header key, the menu item and the direct call. The
// proposed name follows the current preset, whether a program change or a save set it.
TEST_F (ChooserTest, TheSaveDialogProposesTheCurrentPresetsName)
{
    auto& e = open();
    const auto folder = DovaPresetFile::defaultFolder();

    e.headerKeyClicked ("Save");
    ASSERT_EQ (requests().size(), 1u);
    EXPECT_EQ (requests()[0].title, juce::String ("Save preset"));
    EXPECT_EQ (requests()[0].flags, 134);
    EXPECT_EQ (requests()[0].patterns, juce::String ("*.keelmarkpreset"));
    EXPECT_EQ (requests()[0].start, folder.getChildFile ("Init.keelmarkpreset"));
    EXPECT_TRUE (folder.isDirectory()); // made for the dialog to open in

    processor->setCurrentProgram (5);
    e.chooseMainItem (20002);
    EXPECT_EQ (requests().back().start, folder.getChildFile ("Snare Bottom.keelmarkpreset"));

    // Saving makes the file's name the preset's name, so the next proposal is "Kick Fix" and no
    // longer the program's.
    ASSERT_TRUE (e.savePresetFile (folder.getChildFile ("Kick Fix")));
    e.launchSaveChooser();
    EXPECT_EQ (requests().back().start, folder.getChildFile ("Kick Fix.keelmarkpreset"));
}

TEST_F (ChooserTest, ANameTypedWithoutTheExtensionIsSavedWithIt)
{
    auto& e = open();
    processor->setCurrentProgram (3);
    e.launchSaveChooser();
    choose (DovaPresetFile::defaultFolder().getChildFile ("Kick"));

    EXPECT_TRUE (DovaPresetFile::defaultFolder().getChildFile ("Kick.keelmarkpreset").existsAsFile());
    EXPECT_EQ (e.presetName(), juce::String ("Kick"));
    EXPECT_TRUE (openAlerts().empty()); // nothing was there to replace
}

// The user types "Kick" and the dialog sees no such file, but the save goes to
// "Kick.keelmarkpreset", which exists. Only the window knows that, so it has to ask.
TEST_F (ChooserTest, ASaveAsksBeforeReplacingTheFileTheExtensionLeadsTo)
{
    auto& e = open();
    const auto existing = DovaPresetFile::defaultFolder().getChildFile ("Kick.keelmarkpreset");
    // The old file is saved from program 1 and the new attempt from program 2, so the file's text
    // tells which of them it holds.
    processor->setCurrentProgram (1);
    ASSERT_TRUE (e.savePresetFile (existing));
    const auto before = existing.loadFileAsString();
    processor->setCurrentProgram (2);

    // Cancel keeps the old file.
    e.launchSaveChooser();
    choose (existing.withFileExtension ({}));
    auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getName(), juce::String ("Replace \"Kick\"?"));
    EXPECT_TRUE (alertMessage (*alerts[0]).contains ("\"Kick.keelmarkpreset\" already exists"));
    EXPECT_EQ (alerts[0]->getNumButtons(), 2);
    saveScreenshots (*alerts[0], "alert-replace");
    // Checked while the question is still open: nothing may be written before the answer.
    EXPECT_EQ (existing.loadFileAsString(), before);
    closeAlerts (0);
    EXPECT_EQ (existing.loadFileAsString(), before);
    // A cancelled save does not rename the preset either; this is still the name of program 2.
    EXPECT_EQ (e.presetName(), juce::String ("Bass / Flip the Bus"));

    // Replace writes it.
    e.launchSaveChooser();
    choose (existing.withFileExtension ({}));
    ASSERT_EQ (openAlerts().size(), 1u);
    // Button 1 is Replace; 0, used above, is Cancel.
    closeAlerts (1);
    EXPECT_NE (existing.loadFileAsString(), before);
    // The stored program number shows that the file holds the new state and was not merely
    // touched.
    EXPECT_EQ (juce::parseXML (existing)->getStringAttribute ("program"), juce::String ("2"));
    EXPECT_EQ (e.presetName(), juce::String ("Kick"));

    // The dialog itself asked about a name that has the extension already.
    e.launchSaveChooser();
    choose (existing);
    EXPECT_TRUE (openAlerts().empty());
}

TEST_F (ChooserTest, AWindowClosedWhileTheQuestionIsOpenSavesNothing)
{
    auto& e = open();
    const auto existing = DovaPresetFile::defaultFolder().getChildFile ("Kick.keelmarkpreset");
    ASSERT_TRUE (e.savePresetFile (existing));
    const auto before = existing.loadFileAsString();
    // Makes the live state differ from the saved one, so a write after the window closed would
    // show in the file's text.
    processor->setCurrentProgram (7);

    e.launchSaveChooser();
    choose (existing.withFileExtension ({}));
    ASSERT_EQ (openAlerts().size(), 1u);
    // The alert outlives the window, and its answer arrives with the editor gone. The reference e
    // must not be used from here on.
    editor.reset();
    closeAlerts (1);
    EXPECT_EQ (existing.loadFileAsString(), before);
}

TEST_F (ChooserTest, ADamagedPresetShowsOneAlertAndChangesNothing)
{
    auto& e = open();
    const auto damaged = DovaPresetFile::ensureDefaultFolder().getChildFile ("Broken.keelmarkpreset");
    // The root element is never closed, so the XML does not parse. The delay value inside is
    // readable all the same, and must not reach the parameter.
    damaged.replaceWithText ("<Keelmark product=\"Keelmark\"><PARAM id=\"delay\" value=\"9\"/>");

    // Counts every value change, so even one that was put back afterwards would be noticed, which
    // comparing values before and after would miss.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
        int changes = 0;
    } counter;

    for (auto* p : processor->getParameters())
        p->addListener (&counter);

    e.chooseMainItem (20003);
    ASSERT_EQ (requests().size(), 1u);
    EXPECT_EQ (requests()[0].title, juce::String ("Load preset"));
    EXPECT_EQ (requests()[0].flags, 5);
    EXPECT_EQ (requests()[0].patterns, juce::String ("*.keelmarkpreset"));
    EXPECT_EQ (requests()[0].start, DovaPresetFile::defaultFolder());
    choose (damaged);

    for (auto* p : processor->getParameters())
        p->removeListener (&counter);

    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getName(), juce::String ("The preset was not loaded"));
    EXPECT_EQ (alertMessage (*alerts[0]), juce::String ("\"Broken.keelmarkpreset\" is damaged or incomplete, so it was not loaded."));
    EXPECT_EQ (alerts[0]->getNumButtons(), 1);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (e.presetName(), juce::String ("Init"));
}

TEST_F (ChooserTest, AFailedSaveShowsWhy)
{
    auto& e = open();
    // A plain file stands where the save needs a folder, so creating the folder fails whatever
    // rights the test runs with.
    const auto blocker = home.folder.getChildFile ("blocker");
    blocker.replaceWithText ("a file where a folder should be");

    EXPECT_FALSE (e.savePresetFile (blocker.getChildFile ("x")));
    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getName(), juce::String ("The preset was not saved"));
    EXPECT_EQ (alertMessage (*alerts[0]), "The folder " + blocker.getFullPathName() + " could not be created.");
}

TEST_F (ChooserTest, ALoadedPresetShowsNothingAndNamesTheField)
{
    auto& e = open();
    processor->setCurrentProgram (9);
    // Saved outside the default preset folder: loading depends on the chosen path alone.
    ASSERT_TRUE (e.savePresetFile (home.folder.getChildFile ("Late")));
    // Moves away from the saved preset, so the name "Late" below can only come from the load.
    processor->setCurrentProgram (0);

    e.launchLoadChooser();
    choose (home.folder.getChildFile ("Late.keelmarkpreset"));
    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (e.presetName(), juce::String ("Late"));
    EXPECT_FLOAT_EQ (real ("polarity"), 1.0f);
}

TEST_F (ChooserTest, CancellingTheLoadDialogStillMakesTheFolder)
{
    auto& e = open();
    // The check after the launch proves something only if the folder was not there before.
    ASSERT_FALSE (DovaPresetFile::defaultFolder().exists());
    e.launchLoadChooser();
    EXPECT_TRUE (DovaPresetFile::defaultFolder().isDirectory());
    // Cancels only after the folder was checked, so it is the launch that makes it, not the
    // answer.
    choose ({});
    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (e.presetName(), juce::String ("Init"));
}

TEST_F (ChooserTest, AnAnswerAfterTheWindowClosedIsDropped)
{
    auto& e = open();
    e.launchSaveChooser();
    // The answer function is held by the test's chooser and can still be called, so it has to
    // notice by itself that its window is gone.
    editor.reset();
    choose (DovaPresetFile::defaultFolder().getChildFile ("After"));
    EXPECT_FALSE (DovaPresetFile::defaultFolder().getChildFile ("After.keelmarkpreset").exists());
    EXPECT_TRUE (processor->getProgramName (processor->getCurrentProgram()) == "Init");
}

/** The system's dialog on Linux is a program the framework starts; a fake one on PATH answers. */
TEST_F (EditorFixture, TheSystemDialogAnswersThroughItsProgram)
{
#if JUCE_LINUX
    // Runs on the plain fixture, without AnsweredChooser, so the request goes to the framework's
    // own chooser.
    auto& e = open();
    processor->setCurrentProgram (9);
    const auto preset = DovaPresetFile::ensureDefaultFolder().getChildFile ("Late.keelmarkpreset");
    ASSERT_TRUE (e.savePresetFile (preset));
    processor->setCurrentProgram (0);

    const auto bin = home.folder.getChildFile ("bin");
    bin.createDirectory();
    const auto record = home.folder.getChildFile ("dialog.txt");
    auto dialog = bin.getChildFile ("zenity");
    // The script records its working folder, then each argument on a line of its own, and prints
    // the preset's path as the user's pick. Plain line feeds are asked for because a carriage
    // return after /bin/sh would become part of the interpreter's name.
    dialog.replaceWithText ("#!/bin/sh\npwd > \"" + record.getFullPathName() + "\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                                + record.getFullPathName() + "\"\nprintf '%s\\n' \"" + preset.getFullPathName() + "\"\n",
        false,
        false,
        "\n");
    dialog.setExecutePermission (true);
    // The script's folder goes in front of the old PATH, so its zenity is found before an
    // installed one while other programs are still found.
    const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);

    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    e.launchLoadChooser();
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder); // the host's stays its own
    // The dialog is a separate process, so its answer comes later, through the message loop.
    const auto loaded = pumpUntil ([&]
        { return e.presetName() == "Late"; });
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);

    // Asserted only once PATH is restored: a failed ASSERT leaves the test at once, and the
    // changed PATH would stay for the tests after it.
    ASSERT_TRUE (loaded);
    juce::StringArray lines;
    record.readLines (lines);
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (juce::File (lines[0]), DovaPresetFile::defaultFolder()); // the dialog opens in the preset folder
    EXPECT_TRUE (lines.contains ("--file-selection"));
    EXPECT_TRUE (lines.contains ("--title=Load preset"));
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue ("polarity")->load(), 1.0f);

    // A second dialog replaces the first; closing the window closes the one still open.
    e.launchSaveChooser();
    e.launchSaveChooser();
    editor.reset();
    // Gives anything still on its way from the closed dialogs time to arrive while the window is
    // gone.
    pump (50);
#endif
}
} // namespace
