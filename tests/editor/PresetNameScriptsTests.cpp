#include "EditorFixture.h"
#include "MenuRecords.h"
#include "Screenshots.h"

#include "PresetFile.h"

#include <PresetField.h>

#include <clocale>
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
        previousLocale = std::setlocale (LC_ALL, nullptr);
        std::setlocale (LC_ALL, "C");
    }

    void TearDown() override
    {
        std::setlocale (LC_ALL, previousLocale.c_str());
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

    std::string previousLocale;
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

    const auto shown = picture (field), boxes = picture (boxed);
    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != boxes.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20);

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
} // namespace
