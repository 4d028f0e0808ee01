/*
 * Exercises the overlay that shows the third-party notices, and the embedded text behind it.
 * Opening the overlay creates its text panel and Close button; dismissing hides it at once but
 * frees those children later, from the message loop, so tests must pump before expecting them
 * gone. Geometry is checked on a bare overlay, while the fixture tests reach the one owned by a
 * real editor through an access specialisation. The last groups check the menu item, the resource
 * table, the structure of the text and the passing on of shortcuts.
 */
#include "EditorFixture.h"

#include <KestNoticesData.h>

namespace
{
// An empty type that only selects the specialisation below. Being in an unnamed namespace, it
// stays distinct from a tag of the same name in another test source.
struct NoticesTag
{
};
} // namespace

// A specialisation must be declared in a namespace enclosing the primary template, so the unnamed
// namespace is closed before it and reopened after.
template <>
struct TindraEditorAccess<NoticesTag>
{
    // The reference points into the editor and is valid only while that editor lives.
    static kestnotices::Overlay& notices (TindraEditor& e) { return e.notices; }
};

namespace
{
using Access = TindraEditorAccess<NoticesTag>;

struct GeometryCase
{
    int w, h;
    juce::Rectangle<int> panel, text, close;
};
} // namespace

TEST (NoticesOverlay, PanelGeometry)
{
    // The panel leaves 20 pixels on each side, up to 720 x 560, and is centred: 1920 wide gives
    // (1920 - 720) / 2 = 600. The text is inset by 16 at the sides, starts 44 below the panel's
    // top and is 100 shorter than it, so 560 leaves 460. The button ends 16 from the right edge
    // and starts 10 below the text.
    const GeometryCase cases[] {
        { 960, 600, { 120, 20, 720, 560 }, { 136, 64, 688, 460 }, { 728, 534, 96, 28 } },
        { 720, 450, { 20, 20, 680, 410 }, { 36, 64, 648, 310 }, { 588, 384, 96, 28 } },
        { 1920, 1200, { 600, 320, 720, 560 }, { 616, 364, 688, 460 }, { 1208, 834, 96, 28 } },
        // Never smaller than 200 x 160, centred even when it overhangs a tiny window.
        { 100, 100, { -50, -30, 200, 160 }, { -34, 14, 168, 60 }, { 38, 84, 96, 28 } },
    };

    for (const auto& c : cases)
    {
        kestnotices::Overlay overlay;
        overlay.setBounds (0, 0, c.w, c.h);
        const auto panel = kestnotices::Overlay::panelFor (overlay.getLocalBounds());
        EXPECT_EQ (panel, c.panel) << c.w;
        EXPECT_EQ (kestnotices::Overlay::textFor (panel), c.text) << c.w;
        EXPECT_EQ (kestnotices::Overlay::closeFor (panel), c.close) << c.w;
        EXPECT_EQ (kestnotices::Overlay::titleFor (panel), juce::Rectangle<int> (panel.getX() + 16, panel.getY(), panel.getWidth() - 32, 40));

        // The overlay already has its size here, so opening must lay out the new children itself,
        // without waiting for a resize.
        overlay.open();
        ASSERT_NE (overlay.textPanel, nullptr);
        EXPECT_EQ (overlay.textPanel->getBounds(), c.text);
        EXPECT_EQ (overlay.closeButton->getBounds(), c.close);
    }
}

class NoticesFixture : public EditorFixture
{
protected:
    // Dereferences the editor, so the fixture's open() has to run first and the editor must not
    // have been reset.
    kestnotices::Overlay& overlay() { return Access::notices (*editor); }
};

TEST_F (NoticesFixture, ClosedHoldsNoChildrenAndOpensAtTheTitleLine)
{
    auto& e = open();
    auto& o = overlay();
    EXPECT_FALSE (o.isVisible());
    EXPECT_EQ (o.getNumChildComponents(), 0);
    // Even while hidden the overlay spans the whole editor.
    EXPECT_EQ (o.getBounds(), e.getLocalBounds());
    EXPECT_EQ (o.panelColour, tindra::palette().background);
    EXPECT_EQ (o.textColour, tindra::palette().text);
    EXPECT_EQ (o.buttonColour, tindra::palette().text);
    EXPECT_EQ (o.textBackground, tindra::palette().surface);

    o.open();
    EXPECT_TRUE (o.isVisible());
    ASSERT_NE (o.textPanel, nullptr);
    ASSERT_NE (o.closeButton, nullptr);
    EXPECT_EQ (o.getNumChildComponents(), 2);
    EXPECT_TRUE (o.textPanel->isReadOnly());
    EXPECT_TRUE (o.textPanel->isMultiLine());
    // A caret at 0 leaves the reader at the title line, not at the end of the long text.
    EXPECT_EQ (o.textPanel->getCaretPosition(), 0);
    EXPECT_TRUE (o.textPanel->getText().startsWith ("Tavrin Keelmark -- third-party notices\n"));
    EXPECT_EQ (o.textPanel->getText(), kestnotices::Overlay::noticesText());
    EXPECT_EQ (o.closeButton->getButtonText(), "Close");

    // It follows the window at its real pixel size.
    e.setSize (1920, 1200);
    EXPECT_EQ (o.getBounds(), e.getLocalBounds());
    EXPECT_EQ (o.textPanel->getBounds(), juce::Rectangle<int> (616, 364, 688, 460));

    o.dismiss();
    EXPECT_FALSE (o.isVisible());
    // The children still exist right after dismiss(); the loop has to run before they are
    // released.
    ASSERT_TRUE (pumpUntil ([&]
        { return o.textPanel == nullptr; }));
    EXPECT_EQ (o.closeButton, nullptr);
    EXPECT_EQ (o.getNumChildComponents(), 0);
}

TEST_F (NoticesFixture, ReopeningBeforeTheCleanUpKeepsTheSamePanel)
{
    open();
    auto& o = overlay();
    o.open();
    // Kept only to compare addresses later; the overlay still owns the panel.
    auto* panel = o.textPanel.get();
    o.dismiss();
    o.open();
    // Gives the clean-up queued by dismiss() time to run. It must not delete the children of an
    // overlay that has been opened again meanwhile.
    pump (100);
    EXPECT_TRUE (o.isVisible());
    EXPECT_EQ (o.textPanel.get(), panel);
    EXPECT_NE (o.closeButton, nullptr);

    // The Close button dismisses it.
    o.closeButton->triggerClick();
    // triggerClick() only posts the click, so both the dismissal and the clean-up happen while
    // this pumps.
    ASSERT_TRUE (pumpUntil ([&]
        { return o.textPanel == nullptr; }));
    EXPECT_FALSE (o.isVisible());
}

TEST_F (NoticesFixture, EscapeAndClicks)
{
    open();
    auto& o = overlay();
    o.open();

    // Other keys go on to the window (its shortcuts keep working).
    EXPECT_FALSE (o.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (o.isVisible());
    // Returning true marks Escape as consumed, so it does not travel on to the window.
    EXPECT_TRUE (o.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (o.isVisible());

    // A click on the panel's margin between the title and the text keeps it open.
    o.open();
    // In a 960 x 600 window the title ends at y 60 and the text starts at 64, so 62 falls between
    // them. The later click at x 60 is left of the panel's edge at 120; at 720 x 450 that edge
    // would be 20 and the click would land inside.
    o.mouseDown (mouseAt (o, { 300.0f, 62.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (o.isVisible());
    // A click on the dimmed area beside the panel closes it.
    o.mouseDown (mouseAt (o, { 60.0f, 300.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_FALSE (o.isVisible());
}

TEST_F (NoticesFixture, TheMenuItemOpensTheOverlayWhileItExists)
{
    open();
    juce::PopupMenu menu;
    kestnotices::addMenuItem (menu, overlay());

    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    auto& item = it.getItem();
    // The escaped bytes need fromUTF8, because juce::String expects plain ASCII from a bare char
    // literal.
    EXPECT_EQ (item.text, juce::String::fromUTF8 ("Third-party notices\xe2\x80\xa6"));
    EXPECT_TRUE (item.isEnabled);
    EXPECT_FALSE (item.isTicked);
    EXPECT_LT (item.itemID, 1); // No id of its own: the settings menu ignores ids below 1.
    ASSERT_TRUE ((bool) item.action);

    item.action();
    EXPECT_TRUE (overlay().isVisible());

    // A copy of the callback outlives the editor, as with a menu still showing when its window
    // closes. Do not call overlay() after the reset, since there is no editor left to dereference.
    const auto action = item.action;
    editor.reset();
    action(); // The overlay is gone: nothing happens.
    SUCCEED();
}

TEST (NoticesText, ResourceTable)
{
    ASSERT_EQ (KestNoticesData::namedResourceListSize, 1);
    EXPECT_STREQ (KestNoticesData::namedResourceList[0], "THIRDPARTYNOTICES_txt");
    EXPECT_STREQ (KestNoticesData::originalFilenames[0], "THIRD-PARTY-NOTICES.txt");
    EXPECT_STREQ (KestNoticesData::getNamedResourceOriginalFilename ("THIRDPARTYNOTICES_txt"), "THIRD-PARTY-NOTICES.txt");
    EXPECT_EQ (KestNoticesData::getNamedResourceOriginalFilename ("water1x_jpg"), nullptr);

    // Starts at -1 so that the 0 written for an unknown name can be told from a size left
    // untouched.
    int size = -1;
    EXPECT_EQ (KestNoticesData::getNamedResource ("nothing", size), nullptr);
    EXPECT_EQ (size, 0);
    ASSERT_NE (KestNoticesData::getNamedResource ("THIRDPARTYNOTICES_txt", size), nullptr);
    EXPECT_EQ (size, KestNoticesData::THIRDPARTYNOTICES_txtSize);
}

TEST (NoticesText, Structure)
{
    int size = 0;
    const auto* data = KestNoticesData::getNamedResource ("THIRDPARTYNOTICES_txt", size);
    ASSERT_NE (data, nullptr);
    ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (data, size));
    ASSERT_GT (size, 3);
    // These bytes begin a UTF-8 byte order mark. The casts matter where char is signed, since 0xef
    // would otherwise compare as a negative number.
    EXPECT_FALSE ((unsigned char) data[0] == 0xef && (unsigned char) data[1] == 0xbb);

    const auto text = juce::String::fromUTF8 (data, size);
    // Checked on the whole text because addLines also splits at carriage returns and would hide
    // them.
    EXPECT_FALSE (text.containsChar ('\r'));
    juce::StringArray lines;
    lines.addLines (text);

    // Indexing a StringArray past its end gives an empty string, so a short text fails these
    // checks without a crash.
    EXPECT_EQ (lines[0], "Tavrin Keelmark -- third-party notices");
    EXPECT_EQ (lines[1], "");
    EXPECT_TRUE (lines[2].startsWith ("This plug-in includes the software and typefaces listed below"));
    EXPECT_TRUE (lines[3].startsWith ("Their licences require"));

    // The contents list: numbered works, each with a licence name after " -- ".
    const auto contentsAt = lines.indexOf ("Contents");
    ASSERT_GT (contentsAt, 0);
    juce::StringArray works;
    // Skips the heading and the line under it, then reads up to the first empty line. The expected
    // number comes from the works found so far, so entries must count up from 1 without gaps.
    for (int i = contentsAt + 2; i < lines.size() && lines[i].isNotEmpty(); ++i)
    {
        const auto number = juce::String (works.size() + 1) + ". ";
        ASSERT_TRUE (lines[i].trimStart().startsWith (number)) << lines[i];
        ASSERT_TRUE (lines[i].contains (" -- ")) << lines[i];
        works.add (lines[i].trimStart().fromFirstOccurrenceOf (number, false, false).upToFirstOccurrenceOf (" -- ", false, false));
    }
    ASSERT_GE (works.size(), 4);

    // One section per work in the same order: rule, number and name, licence, rule.
    const juce::String rule = juce::String::repeatedString ("=", 78);
    int section = 0;
    for (int i = 0; i + 3 < lines.size(); ++i)
    {
        if (lines[i] != rule || lines[i + 3] != rule)
            continue;
        ASSERT_LT (section, works.size());
        EXPECT_EQ (lines[i + 1], juce::String (section + 1) + ". " + works[section]);
        EXPECT_TRUE (lines[i + 2].isNotEmpty());
        ++section;
        // Together with the loop's own increment this steps past the closing rule, which could
        // otherwise be taken for the start of another section.
        i += 3;
    }
    // Catches a work that is listed but has no section.
    EXPECT_EQ (section, works.size());

    // What the bundle really carries.
    EXPECT_TRUE (works.joinIntoString ("\n").contains ("JUCE"));
    EXPECT_TRUE (works.joinIntoString ("\n").contains ("VST3 SDK"));
    EXPECT_TRUE (works.joinIntoString ("\n").contains ("DM Sans"));
    EXPECT_TRUE (text.contains ("SIL OPEN FONT LICENSE"));
    EXPECT_TRUE (text.contains ("GNU GENERAL PUBLIC LICENSE"));
    EXPECT_TRUE (text.contains ("Steinberg Media Technologies"));
}

TEST_F (NoticesFixture, ShortcutsStillReachTheWindowWhileItIsOpen)
{
    auto& e = open();
    e.setParam ("delay", 5.0f);
    overlay().open();

    // The overlay passes the key on; the window, next in the chain, undoes.
    const juce::KeyPress undo ('z', juce::ModifierKeys::commandModifier, 0);
    // The test plays the key chain by hand: false from the overlay is what lets the key reach the
    // editor, whose undo returns delay from 5 to 0.
    ASSERT_FALSE (overlay().keyPressed (undo));
    EXPECT_TRUE (e.keyPressed (undo));
    EXPECT_NEAR (processor->apvts.getRawParameterValue ("delay")->load(), 0.0f, 1.0e-6f);
    EXPECT_TRUE (overlay().isVisible());
}
