#include "AnsweredChooser.h"
#include "EditorFixture.h"
#include "MenuRecords.h"
#include "OpenAlerts.h"
#include "Screenshots.h"
#include "support/FrameworkAlertText.h"

#include "PresetFile.h"
#include "support/PixelDifference.h"
#include "support/ScopedLocale.h"

#include <FallbackTypeface.h>
#include <PresetField.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace
{
/** A host that leaves its process in the "C" locale, as many do. */
class PresetNameScriptsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        locale.emplace ("C");
    }

    void TearDown() override
    {
        locale.reset();
        EditorFixture::TearDown();
    }

    static tindra::PresetField& fieldOf (TindraEditor& e)
    {
        for (auto* c : e.controls())
            if (auto* field = dynamic_cast<tindra::PresetField*> (c))
                return *field;

        throw std::runtime_error ("no preset field");
    }

    static juce::Image picture (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    std::optional<ScopedLocale> locale;
};

TEST_F (PresetNameScriptsTest, AUserPresetNamedInCyrillicAndGreekShowsItsLettersInTheHeader)
{
    const auto name = juce::String::fromUTF8 ("Café я α");
    const auto saved = DovaPresetFile::save (*processor, DovaPresetFile::defaultFolder().getChildFile (name));
    ASSERT_TRUE (saved.ok) << saved.message;
    processor->setCurrentProgram (3); // something else is current until the user picks the file

    // As the user does: the preset field's menu, its "User" entry.
    auto& e = open();
    const auto user = menuRecords (subMenuOf (e.buildMainMenu (false), "User"));
    ASSERT_EQ (user.size(), 1u);
    EXPECT_EQ (user[0].text, name);
    e.chooseMainItem (user[0].id);
    ASSERT_EQ (e.presetName(), name);

    auto& field = fieldOf (e);
    EXPECT_EQ (field.layout().texts[0].text, juce::String::fromUTF8 ("CAFÉ Я Α"));

    // The same field with the box in place of each letter DM Sans lacks: the header must not look like that.
    const auto box = juce::String::charToString ((juce::juce_wchar) 0xffff);
    tindra::PresetField boxed (field.fonts);
    boxed.setBounds (field.getBounds());
    boxed.origin = field.origin;
    boxed.preset = juce::String::fromUTF8 ("Café ") + box + " " + box;

    EXPECT_GT (differingPixels (picture (field), picture (boxed)), 20);

    // The inspection's ink is that of the letters drawn, not of the boxes.
    std::vector<TindraEditor::PlacedText> texts;
    std::vector<TindraEditor::PlacedShape> shapes;
    e.textLayout (texts, shapes);
    const auto placed = std::find_if (texts.begin(), texts.end(), [] (const auto& t) { return t.region == "preset" && t.text.startsWith ("CAF"); });
    ASSERT_NE (placed, texts.end());
    auto boxedItem = boxed.layout().texts[0];
    boxedItem.area += field.getPosition().toFloat();
    EXPECT_NE (placed->ink, boxedItem.ink());
    EXPECT_TRUE (placed->area.contains (placed->ink));

    saveScreenshots (field, "preset-field-in-window-cafe-ya-alpha");
}

/** The file dialogs answered with the file the user picks. */
class PresetNameAlertsTest : public PresetNameScriptsTest
{
protected:
    void SetUp() override
    {
        PresetNameScriptsTest::SetUp();
        dialogs = std::make_unique<AnsweredChooser>();
    }

    void TearDown() override
    {
        closeAlerts (0);
        PresetNameScriptsTest::TearDown();
        dialogs.reset();
    }

    void choose (const juce::File& file) { dialogs->choose (file); }

    /** The alert's buttons from left to right. */
    static std::vector<juce::String> buttonsOf (juce::AlertWindow& alert)
    {
        std::vector<juce::TextButton*> buttons;
        for (auto* child : alert.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                buttons.push_back (b);
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b)
            { return a->getX() < b->getX(); });

        std::vector<juce::String> texts;
        for (auto* b : buttons)
            texts.push_back (b->getButtonText());
        return texts;
    }

    std::unique_ptr<AnsweredChooser> dialogs;
};

// As the user meets them: the question before a save replaces a file, and the messages of a load and
// a save that failed, each naming what the user typed.
TEST_F (PresetNameAlertsTest, AlertsNamingTheUsersFilesDrawTheirLettersAndLatinNamesAsBefore)
{
    struct Case
    {
        const char* what;
        std::function<void (TindraEditor&, const juce::String& name)> reach;
    };

    const Case cases[] = {
        { "replace", [this] (TindraEditor& e, const juce::String& name)
            {
                const auto file = DovaPresetFile::ensureDefaultFolder().getChildFile (name + ".keelmarkpreset");
                ASSERT_TRUE (e.savePresetFile (file));
                e.headerKeyClicked ("Save");
                choose (file.withFileExtension ({})); } },
        { "not-loaded", [this] (TindraEditor& e, const juce::String& name)
            {
                const auto file = DovaPresetFile::ensureDefaultFolder().getChildFile (name + ".keelmarkpreset");
                ASSERT_TRUE (file.replaceWithText ("<Keelmark product=\"Keelmark\"><PARAM id=\"delay\" value=\"9\"/>"));
                e.chooseMainItem (20003);
                choose (file); } },
        { "not-saved", [this] (TindraEditor& e, const juce::String& name)
            {
                // A file where the folder the user typed should be.
                const auto blocker = home.folder.getChildFile (name);
                ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
                e.headerKeyClicked ("Save");
                choose (blocker.getChildFile ("Kick")); } },
    };

    const auto name = juce::String::fromUTF8 ("Café я α");
    const auto box = juce::String::charToString ((juce::juce_wchar) 0xffff);
    const auto boxed = [&] (const juce::String& text)
    { return text.replace (juce::String::fromUTF8 ("я"), box).replace (juce::String::fromUTF8 ("α"), box); };

    auto& e = open();
    auto& look = dynamic_cast<tindra::LookAndFeel&> (e.getLookAndFeel());

    for (const auto& c : cases)
    {
        // The name in Cyrillic and Greek: not drawn as the framework draws it, with a box for each letter.
        c.reach (e, name);
        auto alerts = openAlerts();
        ASSERT_EQ (alerts.size(), 1u) << c.what;
        auto& alert = *alerts[0];
        ASSERT_TRUE ((alert.getName() + alertMessage (alert)).contains (name)) << c.what;

        juce::AlertWindow withBoxes (boxed (alert.getName()), boxed (alertMessage (alert)), juce::MessageBoxIconType::NoIcon, &e);
        withBoxes.setLookAndFeel (&look);
        for (const auto& button : buttonsOf (alert))
            withBoxes.addButton (button, 0);
        // Sized for the letters drawn, the alert may be a little wider than one for their boxes.
        withBoxes.setBounds (alert.getBounds());

        for (auto scale : { 1.0f, 2.0f })
        {
            const auto shown = alert.createComponentSnapshot (alert.getLocalBounds(), true, scale);
            const auto boxes = withBoxes.createComponentSnapshot (withBoxes.getLocalBounds(), true, scale);
            EXPECT_GT (differingPixels (shown, boxes), 40.0f * scale * scale) << c.what << " @" << scale;
        }

        saveScreenshots (alert, juce::String ("alert-") + c.what + "-cafe-ya-alpha");
        withBoxes.setLookAndFeel (nullptr);
        closeAlerts (0);

        // A Latin name: the framework's own layout, pixel for pixel.
        c.reach (e, "Café au lait");
        alerts = openAlerts();
        ASSERT_EQ (alerts.size(), 1u) << c.what;
        auto& latin = *alerts[0];
        // DM Sans alone, as alerts were drawn before letters came from installed faces.
        FrameworkAlertText framework ({ tindra::FallbackTypeface::unwrap (look.fonts.regular), tindra::FallbackTypeface::unwrap (look.fonts.bold) });

        for (auto scale : { 1.0f, 2.0f })
        {
            const auto shown = latin.createComponentSnapshot (latin.getLocalBounds(), true, scale);
            latin.setLookAndFeel (&framework);
            const auto before = latin.createComponentSnapshot (latin.getLocalBounds(), true, scale);
            latin.setLookAndFeel (&look);
            EXPECT_EQ (differingPixels (shown, before), 0) << c.what << " @" << scale;
        }

        closeAlerts (0);
    }
}
} // namespace
