#include "ui-kit/KitTestSupport.h"

#include <LookAndFeel.h>
#include <Palette.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
    #include <sanitizer/lsan_interface.h>
#endif

namespace
{
class LookAndFeelTest : public testing::Test
{
protected:
    tindra::LookAndFeel lf { kittest::dmSans() };
    const tindra::Palette& p = tindra::palette();
};
} // namespace

TEST_F (LookAndFeelTest, MapsTheFrameworkColoursToThePalette)
{
    struct Case
    {
        int id;
        juce::Colour colour;
    };

    const Case cases[] = {
        { juce::PopupMenu::backgroundColourId, p.background },
        { juce::PopupMenu::textColourId, p.text },
        { juce::PopupMenu::headerTextColourId, p.textDim },
        { juce::PopupMenu::highlightedBackgroundColourId, p.text },
        { juce::PopupMenu::highlightedTextColourId, p.textOnLight },
        { juce::AlertWindow::backgroundColourId, p.background },
        { juce::AlertWindow::textColourId, p.text },
        { juce::AlertWindow::outlineColourId, p.outline },
        { juce::TextButton::buttonColourId, p.surface },
        { juce::TextButton::buttonOnColourId, p.text },
        { juce::TextButton::textColourOffId, p.text },
        { juce::TextButton::textColourOnId, p.textOnLight },
        { juce::TextEditor::backgroundColourId, p.surface },
        { juce::TextEditor::textColourId, p.text },
        { juce::TextEditor::outlineColourId, p.outline },
        { juce::TextEditor::focusedOutlineColourId, p.accent },
        { juce::TextEditor::highlightColourId, p.accent.withAlpha (0.3f) },
        { juce::CaretComponent::caretColourId, p.accent },
        { juce::ScrollBar::thumbColourId, p.textDim.withAlpha (0.5f) },
        { juce::ResizableWindow::backgroundColourId, p.background },
        { juce::Label::textColourId, p.text },
        { juce::TooltipWindow::backgroundColourId, p.background },
        { juce::TooltipWindow::textColourId, p.text },
        { juce::TooltipWindow::outlineColourId, p.outline },
    };

    for (auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id), c.colour) << std::hex << c.id;

    // Ids outside the table keep the framework's dark scheme.
    const juce::LookAndFeel_V4 plain;
    EXPECT_EQ (lf.findColour (juce::Slider::thumbColourId), plain.findColour (juce::Slider::thumbColourId));
}

TEST_F (LookAndFeelTest, PrimaryButtons)
{
    struct Case
    {
        const char* text;
        const char* id;
        bool toggled, primary;
    };

    for (auto c : { Case { "Save", "", false, true },
             Case { "OK", "", false, true },
             Case { "ok", "", false, false },
             Case { "Save ", "", false, false },
             Case { "Cancel", "primary", false, true },
             Case { "Cancel", "", true, true },
             Case { "Cancel", "", false, false } })
    {
        juce::TextButton b (c.text);
        b.setComponentID (c.id);
        b.setToggleState (c.toggled, juce::dontSendNotification);
        EXPECT_EQ (tindra::LookAndFeel::isPrimary (b), c.primary) << c.text << " / " << c.id << " / " << c.toggled;
    }
}

TEST_F (LookAndFeelTest, ButtonFacesAtBothScales)
{
    struct Case
    {
        const char* text;
        bool highlighted, down;
        juce::Colour face;
    };

    const Case cases[] = {
        { "OK", false, false, p.text },
        { "OK", true, false, p.text.darker (0.08f) },
        { "OK", false, true, p.text.darker (0.15f) },
        { "OK", true, true, p.text.darker (0.15f) },
        { "Cancel", false, false, p.surface },
        { "Cancel", true, false, p.surfaceHover },
        { "Cancel", false, true, p.surface.darker (0.15f) },
    };

    for (float scale : { 1.0f, 2.0f })
    {
        for (auto& c : cases)
        {
            juce::TextButton b (c.text);
            b.setBounds (0, 0, 80, 30);
            const auto image = kittest::paint (80, 30, scale, juce::Colours::magenta, [&] (juce::Graphics& g)
                { lf.drawButtonBackground (g, b, juce::Colours::red, c.highlighted, c.down); });

            EXPECT_TRUE (kittest::near (kittest::at (image, scale, 40, 15), c.face)) << c.text << " " << c.highlighted << c.down << " at " << scale;
            // Rounded corners: the very corner stays the ground.
            EXPECT_EQ (kittest::at (image, scale, 0.2f, 0.2f), juce::Colours::magenta);
        }
    }
}

TEST_F (LookAndFeelTest, TextButtonFontIsBoldAndCapped)
{
    juce::TextButton b ("Save");
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (b, 30).getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (b, 20).getHeight(), 11.0f);
    EXPECT_EQ (lf.getTextButtonFont (b, 20).getTypefacePtr(), kittest::dmSans().bold);
}

TEST_F (LookAndFeelTest, AlertAndLabelFonts)
{
    EXPECT_EQ (lf.getAlertWindowTitleFont().getTypefacePtr(), kittest::dmSans().bold);
    EXPECT_FLOAT_EQ (lf.getAlertWindowTitleFont().getHeight(), 17.0f);
    EXPECT_EQ (lf.getAlertWindowMessageFont().getTypefacePtr(), kittest::dmSans().regular);
    EXPECT_FLOAT_EQ (lf.getAlertWindowMessageFont().getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (lf.getAlertWindowFont().getHeight(), 14.0f);
    EXPECT_EQ (lf.getAlertBoxWindowFlags(), juce::ComponentPeer::windowAppearsOnTaskbar);

    juce::Label plain;
    plain.setFont (juce::Font (18.0f, juce::Font::bold));
    const auto mapped = lf.getLabelFont (plain);
    EXPECT_EQ (mapped.getTypefacePtr(), kittest::dmSans().bold);
    EXPECT_FLOAT_EQ (mapped.getHeight(), 18.0f);

    juce::Label own;
    own.setFont (juce::Font ("Some Other Face", 12.0f, juce::Font::plain));
    EXPECT_EQ (lf.getLabelFont (own).getTypefaceName(), "Some Other Face");
}

TEST_F (LookAndFeelTest, PointingHandOverControls)
{
    juce::TextButton button;
    juce::ComboBox combo;
    juce::Slider slider;
    juce::Label label;

    for (juce::Component* c : std::initializer_list<juce::Component*> { &button, &combo, &slider })
        EXPECT_EQ (lf.getMouseCursorFor (*c), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    EXPECT_EQ (lf.getMouseCursorFor (label), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (LookAndFeelTest, PopupMetricsFollowTheScale)
{
    struct Case
    {
        float scale;
        int itemHeight, border, separatorHeight, headerHeight;
        float fontHeight;
    };

    // 6 x 0.75 = 4.5 goes to the even neighbour, 4.
    for (auto c : { Case { 0.75f, 21, 4, 7, 12, 11.25f }, Case { 1.0f, 28, 6, 9, 16, 15.0f }, Case { 1.5f, 42, 9, 14, 24, 22.5f } })
    {
        lf.scale = c.scale;
        int w = 0, h = 0;

        lf.getIdealPopupMenuItemSize ("Load preset", false, 24, w, h);
        EXPECT_EQ (h, c.itemHeight) << c.scale;
        // Measured in bold, whatever the item's tick.
        EXPECT_EQ (w, juce::roundToInt (70.0f * c.scale + kittest::dmSans().get (true, 15.0f * c.scale, 0.0f).getStringWidthFloat ("Load preset")));

        lf.getIdealPopupMenuItemSize ("", true, 24, w, h);
        EXPECT_EQ (w, 50);
        EXPECT_EQ (h, c.separatorHeight) << c.scale;

        lf.getIdealPopupMenuItemSize ("Factory", false, -1, w, h);
        EXPECT_EQ (h, c.headerHeight) << c.scale;
        const auto text = kittest::dmSans().get (true, 11.5f * c.scale, 0.12f).getStringWidthFloat ("FACTORY");
        EXPECT_EQ (w, juce::roundToInt (0.8f * (30.0f * c.scale + text)));

        EXPECT_EQ (lf.getPopupMenuBorderSize(), c.border) << c.scale;
        EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), c.fontHeight);
        EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), kittest::dmSans().regular);
    }
}

TEST_F (LookAndFeelTest, PopupItemFillsAndDots)
{
    // A long row so the sampled points lie well clear of the text.
    const juce::Rectangle<int> area (0, 0, 300, 28);
    const auto ground = p.background;

    struct Case
    {
        bool active, highlighted, ticked;
        juce::Colour fill, dot;
    };

    const Case cases[] = {
        { true, true, false, p.text, p.text },
        { true, true, true, p.text, p.textOnLight },
        { true, false, true, ground, p.accent },
        // A disabled item never gets the highlight fill, and its dot is the accent.
        { false, true, true, ground, p.accent },
    };

    for (float scale : { 1.0f, 2.0f })
    {
        for (auto& c : cases)
        {
            const auto image = kittest::paint (300, 28, scale, ground, [&] (juce::Graphics& g)
                { lf.drawPopupMenuItem (g, area, false, c.active, c.highlighted, c.ticked, false, "Item", {}, nullptr, nullptr); });

            EXPECT_TRUE (kittest::near (kittest::at (image, scale, 280, 14), c.fill)) << c.active << c.highlighted << c.ticked << " at " << scale;
            // The dot sits in the middle of the 22-unit tick column: r starts at 3, so its centre is at 14.
            EXPECT_TRUE (kittest::near (kittest::at (image, scale, 14, 14), c.ticked ? c.dot : c.fill)) << c.active << c.highlighted << c.ticked << " at " << scale;
        }
    }
}

TEST_F (LookAndFeelTest, PopupSeparatorIsOneUnitLine)
{
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = kittest::paint (200, 9, scale, p.background, [&] (juce::Graphics& g)
            { lf.drawPopupMenuItem (g, { 0, 0, 200, 9 }, true, true, true, false, false, {}, {}, nullptr, nullptr); });

        EXPECT_TRUE (kittest::near (kittest::at (image, scale, 100, 4.5f), p.separator)) << scale;
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, 5, 4.5f), p.background)) << scale;
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, 100, 2), p.background)) << scale;
    }
}

TEST_F (LookAndFeelTest, TooltipLayoutSplitsTitleAndBody)
{
    const auto titleOnly = lf.tooltipLayout ("SAVE");
    ASSERT_EQ (titleOnly.getNumLines(), 1);
    const auto& run = *titleOnly.getLine (0).runs.getFirst();
    EXPECT_EQ (run.font.getTypefacePtr(), kittest::dmSans().bold);
    EXPECT_FLOAT_EQ (run.font.getHeight(), 14.0f);
    EXPECT_EQ (run.colour, p.text);

    // A newline at the very end is still a body, in the body's style. (This framework version lays a
    // trailing newline out on the title's line, so it adds no height of its own.)
    const auto trailing = lf.tooltipLayout ("SAVE\n");
    ASSERT_GE (trailing.getNumLines(), 1);
    const auto& last = *trailing.getLine (trailing.getNumLines() - 1).runs.getLast();
    EXPECT_FLOAT_EQ (last.font.getHeight(), 13.5f);
    EXPECT_EQ (last.colour, p.textDim);
    EXPECT_GE (trailing.getHeight(), titleOnly.getHeight());

    const auto full = lf.tooltipLayout ("SAVE\nSave these settings as a preset file.");
    ASSERT_EQ (full.getNumLines(), 2);
    const auto& body = *full.getLine (1).runs.getLast();
    EXPECT_EQ (body.font.getTypefacePtr(), kittest::dmSans().regular);
    EXPECT_FLOAT_EQ (body.font.getHeight(), 13.5f);
    EXPECT_EQ (body.colour, p.textDim);

    const auto wrapped = lf.tooltipLayout ("DELAY\nDelays this track to line it up with the other mic: 0 to 20 ms, shown in samples and as the distance sound travels.");
    EXPECT_LE (wrapped.getWidth(), 320.0f);
    EXPECT_GT (wrapped.getNumLines(), 2);
}

TEST_F (LookAndFeelTest, TooltipPlacementAndClamping)
{
    const juce::String tip ("SAVE\nSave these settings as a preset file.");
    const auto layout = lf.tooltipLayout (tip);
    const auto w = (int) std::ceil (layout.getWidth()) + 24;
    const auto h = (int) std::ceil (layout.getHeight()) + 16;
    const juce::Rectangle<int> screen (0, 0, 1000, 800);

    struct Case
    {
        juce::Point<int> pointer;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        // At or left of / above the centre: right of and below the pointer.
        { { 100, 100 }, { 124, 106, w, h } },
        { { 500, 400 }, { 524, 406, w, h } },
        // Right of / below the centre: left of and above it.
        { { 501, 401 }, { 501 - (w + 12), 401 - (h + 6), w, h } },
        { { 900, 700 }, { 900 - (w + 12), 700 - (h + 6), w, h } },
    };

    for (auto& c : cases)
        EXPECT_EQ (lf.getTooltipBounds (tip, c.pointer, screen), c.expected) << c.pointer.toString();

    // Kept inside the area: placed right of the pointer, it would run past the right edge.
    const juce::Rectangle<int> narrow (0, 0, w + 40, 800);
    EXPECT_EQ (lf.getTooltipBounds (tip, { 30, 10 }, narrow), juce::Rectangle<int> (40, 16, w, h));

    // An area smaller than the tip limits the size and pins it to the area's corner.
    const juce::Rectangle<int> tiny (50, 60, w / 2, h / 2);
    EXPECT_EQ (lf.getTooltipBounds (tip, { 55, 65 }, tiny), tiny);
}

TEST_F (LookAndFeelTest, TooltipAndAlertPaint)
{
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = kittest::paint (200, 60, scale, juce::Colours::magenta, [&] (juce::Graphics& g)
            { lf.drawTooltip (g, "SAVE", 200, 60); });

        EXPECT_TRUE (kittest::near (kittest::at (image, scale, 150, 45), p.background)) << scale;
        EXPECT_TRUE (kittest::near (kittest::at (image, scale, 100, 59.6f), p.outline, 40)) << scale;
        EXPECT_EQ (kittest::at (image, scale, 0, 0), juce::Colours::magenta);
    }
}

// The box is a rounded rectangle: an alert window that claims to be opaque but leaves its corners
// unpainted shows them black (or as garbage) on screen.
TEST_F (LookAndFeelTest, AlertWindowsLeaveNoCornerUnpainted)
{
    const auto paintOver = [] (juce::AlertWindow& alert, juce::Colour ground)
    {
        juce::Image image (juce::Image::ARGB, alert.getWidth(), alert.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (ground);
        alert.paintEntireComponent (g, true);
        return image;
    };

#if defined(__SANITIZE_ADDRESS__)
    // An alert window is a desktop window: the X libraries it opens keep their allocations, and the
    // framework unloads them at exit, after which LeakSanitizer cannot tell that memory is theirs.
    __lsan::ScopedDisabler desktopAllocationsUnwatched;
#endif

    // As the window builds its messages: the look and feel first, then the one button. On a desktop
    // that shows what lies behind a window the corners are left to it.
    lf.seeThroughWindows = [] { return true; };
    juce::AlertWindow alert ("The preset was not loaded", "The file is damaged or incomplete.", juce::MessageBoxIconType::NoIcon);
    alert.setLookAndFeel (&lf);
    alert.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (alert.isOpaque());

    const auto seeThrough = paintOver (alert, juce::Colours::magenta);
    EXPECT_EQ (seeThrough.getPixelAt (0, 0), juce::Colours::magenta) << "the corner shows what lies behind";
    EXPECT_TRUE (kittest::near (seeThrough.getPixelAt (alert.getWidth() / 2, 5), p.background));

    // Given the look and feel only after its button, or on a desktop that shows black where a window
    // leaves a pixel unpainted, the window stays opaque and then owns every pixel.
    juce::AlertWindow late ("Tavrin Keelmark", "Version 1.0.0", juce::MessageBoxIconType::NoIcon);
    late.addButton ("OK", 1);
    late.setLookAndFeel (&lf);
    lf.seeThroughWindows = [] { return false; };
    juce::AlertWindow solid ("The preset was not loaded", "The file is damaged or incomplete.", juce::MessageBoxIconType::NoIcon);
    solid.setLookAndFeel (&lf);
    solid.addButton ("OK", 1);
    for (auto* window : { &late, &solid })
    {
        ASSERT_TRUE (window->isOpaque());
        const auto filled = paintOver (*window, juce::Colours::magenta);
        for (auto corner : { juce::Point<int> (0, 0), { window->getWidth() - 1, 0 }, { 0, window->getHeight() - 1 }, { window->getWidth() - 1, window->getHeight() - 1 } })
            EXPECT_EQ (filled.getPixelAt (corner.x, corner.y), p.background) << corner.toString();
    }

    lf.seeThroughWindows = &juce::Desktop::canUseSemiTransparentWindows;
    alert.setLookAndFeel (nullptr);
    late.setLookAndFeel (nullptr);
    solid.setLookAndFeel (nullptr);
}
