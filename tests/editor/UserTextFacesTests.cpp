#include "EditorFixture.h"
#include "MenuRecords.h"
#include "Screenshots.h"
#include "support/PixelDifference.h"

#include "PresetFile.h"

#include <FallbackTypeface.h>
#include <PresetField.h>
#include <SystemFaces.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// Names the user gives, in every place the window shows them: each letter an installed face has is
// drawn in that face, each letter none has keeps its box, and Latin names look exactly as before.
namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** A noncharacter: every typeface answers it with its missing-glyph box. */
const juce::String box = juce::String::charToString ((juce::juce_wchar) 0xffff);
/** CJK letters of the first supplementary block, which no face the tests install has. */
const juce::String noFace = juce::String::charToString ((juce::juce_wchar) 0x20000) + juce::String::charToString ((juce::juce_wchar) 0x20001);

/** The family that draws a letter in a font whose own typeface is `own`: the one the tests' own
    fontconfig configuration puts first for each script (tests/support/fonts.conf.in), or the own
    typeface, box and all. */
juce::String expectedFamily (juce::juce_wchar c, const juce::String& own)
{
    if (c >= 0x370 && c < 0x530 && own == "DM Sans")
        return "DejaVu Sans"; // Cyrillic and Greek
    if (c >= 0x4e00 && c < 0xa000)
        return "WenQuanYi Micro Hei"; // CJK, from a collection (.ttc)
    return own; // Latin, and CJK of the first supplementary block, which no installed face has
}

/** A place the window shows a name in: reached as the user reaches it, then painted showing a text. */
struct Place
{
    const char* what;
    /** Brings the name to the place as the user does; gives the font the place draws it in. */
    std::function<juce::Font (TindraEditor&, const juce::String& name)> reach;
    /** The place painted as it paints itself, showing this text where it shows the name. */
    std::function<juce::Image (TindraEditor&, const juce::String& text)> paint;
};

template <typename Type>
Type* findChild (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* found = findChild<Type> (*child))
            return found;
    }
    return nullptr;
}

class UserTextFacesTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();

        // The framework's own dialog, as on a desktop without a dialog program: it asks once per process.
        const auto empty = home.folder.getChildFile ("no-programs");
        empty.createDirectory();
        const auto oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", empty.getFullPathName().toRawUTF8(), 1);
        frameworkDialog = ! juce::FileChooser::isPlatformDialogAvailable();
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
    }

    void TearDown() override
    {
        closeDialog();
        EditorFixture::TearDown();
    }

    static juce::FileChooserDialogBox* dialog()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
                return found;
        return nullptr;
    }

    static void closeDialog()
    {
        if (auto* open = dialog())
            open->exitModalState (0);
        pump (50);
    }

    /** Opens the load dialog from the window's main menu and waits for its list to show the file. */
    juce::Component* listRowFor (TindraEditor& e, const juce::String& fileName)
    {
        e.chooseMainItem (20003);
        juce::Component* row = nullptr;
        pumpUntil ([&]
            {
                auto* open = dialog();
                auto* list = open != nullptr ? findChild<juce::FileListComponent> (*open) : nullptr;
                if (list == nullptr)
                    return false;
                const auto& files = list->directoryContentsList;
                for (int i = 0; i < files.getNumFiles(); ++i)
                    if (files.getFile (i).getFileName() == fileName)
                    {
                        list->scrollToEnsureRowIsOnscreen (i);
                        row = list->getComponentForRowNumber (i);
                    }
                return row != nullptr;
            });
        return row;
    }

    bool frameworkDialog = false;
};

} // namespace

TEST_F (UserTextFacesTest, EveryPlaceDrawsEachLetterInTheFaceThatHasIt)
{
    if (! frameworkDialog)
        GTEST_SKIP() << "a dialog program was already chosen in this process";

    struct Name
    {
        const char* what;
        juce::String name;
    };

    const Name names[] = {
        { "latin", utf8 ("Kick Café 2") },
        { "cyrillic", utf8 ("Бас я") },
        { "greek", utf8 ("Ωμέγα α") },
        { "cjk", utf8 ("Café 鼓 日本") },
        { "cjk-no-face", "Kick " + noFace },
    };

    juce::String nameTag; // the name's kind, for the screenshots' file names
    juce::TextEditor* nameField = nullptr;
    juce::Component* listRow = nullptr;
    juce::File listedFile;

    const Place places[] = {
        { "header",
            [] (TindraEditor& e, const juce::String& name)
            {
                // As the user picks the file: the preset field's menu, its "User" entry.
                for (const auto& item : menuRecords (subMenuOf (e.buildMainMenu (false), "User")))
                    if (item.text == name)
                        e.chooseMainItem (item.id);
                EXPECT_EQ (e.presetName(), name);
                auto* field = findChild<tindra::PresetField> (e);
                return field != nullptr ? field->layout().texts[0].font : juce::Font();
            },
            [] (TindraEditor& e, const juce::String& text)
            {
                auto& field = *findChild<tindra::PresetField> (e);
                const auto shown = std::exchange (field.preset, text);
                auto image = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
                field.preset = shown;
                return image;
            } },
        { "user-menu",
            [] (TindraEditor& e, const juce::String& name)
            {
                const auto user = menuRecords (subMenuOf (e.buildMainMenu (false), "User"));
                EXPECT_TRUE (std::any_of (user.begin(), user.end(), [&] (const auto& r) { return r.text == name; }));
                return e.getLookAndFeel().getPopupMenuFont();
            },
            [] (TindraEditor& e, const juce::String& text)
            {
                // The item as the menu draws it, in the window's look.
                juce::Image image (juce::Image::ARGB, 260, 28, true);
                juce::Graphics g (image);
                e.getLookAndFeel().drawPopupMenuItem (g, { 0, 0, 260, 28 }, false, true, false, false, false, text, {}, nullptr, nullptr);
                return image;
            } },
        { "dialog-list",
            [&] (TindraEditor& e, const juce::String& name)
            {
                listedFile = DovaPresetFile::defaultFolder().getChildFile (name + DovaPresetFile::extension);
                listRow = listRowFor (e, listedFile.getFileName());
                EXPECT_NE (listRow, nullptr);
                if (listRow != nullptr)
                    saveScreenshots (*dialog(), "dialog-load-" + nameTag);
                // The framework's row draws in its default font, whose typeface the default look hands out.
                return listRow != nullptr ? juce::Font ((float) listRow->getHeight() * 0.7f) : juce::Font();
            },
            [&] (TindraEditor&, const juce::String& text)
            {
                // The row as it paints itself: its look's file row, with the file's name as the text.
                auto& row = *listRow;
                juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
                juce::Graphics g (image);
                row.getLookAndFeel().drawFileBrowserRow (g, row.getWidth(), row.getHeight(), listedFile, text + DovaPresetFile::extension, nullptr, {}, {}, false, false, 0, *findChild<juce::FileListComponent> (*dialog()));
                return image;
            } },
        { "dialog-name-field",
            [&] (TindraEditor& e, const juce::String&)
            {
                // The save dialog proposes the current preset's name.
                closeDialog();
                e.headerKeyClicked ("Save");
                pumpUntil ([&]
                    {
                        auto* open = dialog();
                        nameField = open != nullptr ? findChild<juce::TextEditor> (*open) : nullptr;
                        return nameField != nullptr;
                    });
                EXPECT_NE (nameField, nullptr);
                if (nameField != nullptr)
                    saveScreenshots (*dialog(), "dialog-save-" + nameTag);
                return nameField != nullptr ? nameField->getFont() : juce::Font();
            },
            [&] (TindraEditor&, const juce::String& text)
            {
                const auto shown = nameField->getText();
                nameField->setText (text + DovaPresetFile::extension, false);
                auto image = nameField->createComponentSnapshot (nameField->getLocalBounds(), true, 1.0f);
                nameField->setText (shown, false);
                return image;
            } },
    };

    for (const auto& n : names)
    {
        ASSERT_TRUE (DovaPresetFile::save (*processor, DovaPresetFile::ensureDefaultFolder().getChildFile (n.name)).ok) << n.what;

        auto& e = open();
        nameTag = n.what;

        for (const auto& place : places)
        {
            const auto what = std::string (n.what) + " in " + place.what;
            const auto font = place.reach (e, n.name);

            // The font the place draws the name in takes each letter from the face that has it.
            auto* typeface = dynamic_cast<tindra::FallbackTypeface*> (font.getTypefacePtr().get());
            ASSERT_NE (typeface, nullptr) << what;
            const auto own = tindra::FallbackTypeface::unwrap (font.getTypefacePtr())->getName();
            juce::String boxed; // the name with a box for each letter another face draws
            auto fromOtherFaces = false;

            for (auto t = n.name.getCharPointer(); ! t.isEmpty();)
            {
                const auto c = t.getAndAdvance();
                const auto expected = expectedFamily (c, own);
                EXPECT_EQ (typeface->faceFor (c)->getName(), expected) << what << ": U+" << juce::String::toHexString ((int) c);
                fromOtherFaces = fromOtherFaces || expected != own;
                boxed += expected != own ? box : juce::String::charToString (c);
            }

            // Those letters draw something other than boxes; what the own typeface lacks and no face
            // has draws its box, as the box of a character no typeface can have.
            const auto shown = place.paint (e, n.name);
            const auto boxes = place.paint (e, boxed.replace (noFace, box + box));
            const auto differing = differingPixels (shown, boxes);

            if (fromOtherFaces)
                EXPECT_GT (differing, 20) << what;
            else
                EXPECT_EQ (differing, 0) << what;
        }

        closeDialog();
        editor.reset();
    }
}
