/*
 * Shows what the look-and-feel draws for stock JUCE parts: text buttons, a popup menu at two
 * scales, scroll arrows, a tooltip, a text editor and an alert window. Buttons, editor and alert
 * are real components added to the sheet. Menu, arrows and tooltip are painted by calling the
 * drawing methods directly, so no popup has to be opened. Those painters hold the look-and-feel by
 * reference, so it must outlive the sheet.
 */
#include "Pages.h"

#include <Palette.h>

namespace pages
{
std::unique_ptr<GallerySheet> lookAndFeel (const tindra::Fonts& fonts, tindra::LookAndFeel& lf)
{
    auto sheet = std::make_unique<GallerySheet> (fonts, "look-and-feel", 1160, 480, tindra::palette().background);
    // Children without a look-and-feel of their own take their parent's, so this one call covers
    // the widgets added below.
    sheet->setLookAndFeel (&lf);

    struct ButtonCase
    {
        const char* text;
        juce::Button::ButtonState state;
        bool enabled;
        const char* caption;
    };

    const ButtonCase buttons[] = {
        { "Cancel", juce::Button::buttonNormal, true, "plain" },
        { "Cancel", juce::Button::buttonOver, true, "plain hover" },
        { "Cancel", juce::Button::buttonDown, true, "plain pressed" },
        { "Save", juce::Button::buttonNormal, true, "primary" },
        { "OK", juce::Button::buttonOver, true, "primary hover" },
        { "OK", juce::Button::buttonDown, true, "primary pressed" },
    };

    auto x = 20;
    for (auto& b : buttons)
    {
        auto& button = sheet->add (std::make_unique<juce::TextButton> (b.text), { x, 20, 96, 30 }, b.caption);
        button.setEnabled (b.enabled);
        // The state comes after setEnabled because a JUCE button works out its state again when
        // its enablement changes, which would undo a forced hover or press.
        button.setState (b.state);
        x += 120;
    }

    // A menu drawn item by item, as the framework's menu window would, at two window scales.
    for (auto scale : { 1.0f, 1.5f })
    {
        // Scale 1 gives 260 by 250 at x 20; scale 1.5 gives 390 by 375 at x 760, ending at 1150
        // and 455, inside the 1160 by 480 sheet.
        const juce::Rectangle<int> area (scale == 1.0f ? 20 : 760, 80, juce::roundToInt (260 * scale), juce::roundToInt (250 * scale));

        sheet->addPainting (area, "popup menu (scale " + juce::String (scale) + ")", [&lf, scale] (juce::Graphics& g, juce::Rectangle<int> bounds)
            {
                // The drawing methods work from 0, 0, so the origin moves to the painting's
                // corner. The sheet restores the graphics state after each painter.
                g.setOrigin (bounds.getPosition());
                // Set while painting and not while building the page: both menus share one
                // look-and-feel, and the painters run later.
                lf.scale = scale;
                lf.drawPopupMenuBackground (g, bounds.getWidth(), bounds.getHeight());

                const auto border = lf.getPopupMenuBorderSize();
                // Starts as a row of no height at the top border. Each call to next puts a band
                // directly under the last: a header of 30 and then an item of 20 start at border
                // and border + 30.
                auto row = juce::Rectangle<int> (border, border, bounds.getWidth() - 2 * border, 0);
                const auto next = [&row] (int h)
                {
                    row = row.withY (row.getBottom()).withHeight (h);
                    return row;
                };

                // Heights as the framework asks for them, a section header grown by half.
                int w = 0, item = 0, separator = 0, header = 0;
                lf.getIdealPopupMenuItemSize ("Init", false, 24, w, item);
                lf.getIdealPopupMenuItemSize ({}, true, 24, w, separator);
                lf.getIdealPopupMenuItemSize ("Factory", false, -1, w, header);

                // Whole-number halving: a header height of 21 becomes 21 + 10 = 31.
                lf.drawPopupMenuSectionHeader (g, next (header + header / 2), "Factory");
                // The five flags are separator, active, highlighted, ticked and has a submenu.
                // "Init" is thus active and ticked, while "Disabled item" is highlighted but not
                // active.
                lf.drawPopupMenuItem (g, next (item), false, true, false, true, false, "Init", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (item), false, true, true, false, false, "Drums / Snare top", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (item), false, true, true, true, false, "Bass / DI and amp", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (item), false, false, true, false, false, "Disabled item", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (separator), true, true, false, false, false, {}, {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (item), false, true, false, false, true, "MIDI learn", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (item), false, true, false, false, false, "Undo", "Ctrl+Z", nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (item), false, true, true, false, false, "Redo", "Ctrl+Shift+Z", nullptr, nullptr);
                // Puts the shared scale back, so that the paintings and widgets drawn after this
                // menu do not inherit 1.5.
                lf.scale = 1.0f; });
    }

    sheet->addPainting ({ 300, 80, 24, 24 }, "scroll up", [&lf] (juce::Graphics& g, juce::Rectangle<int> area)
        {
                g.setOrigin (area.getPosition());
                lf.drawPopupMenuUpDownArrow (g, area.getWidth(), area.getHeight(), true); });
    sheet->addPainting ({ 340, 80, 24, 24 }, "scroll down", [&lf] (juce::Graphics& g, juce::Rectangle<int> area)
        {
                g.setOrigin (area.getPosition());
                lf.drawPopupMenuUpDownArrow (g, area.getWidth(), area.getHeight(), false); });

    const juce::String tip ("SAVE\nSave these settings as a preset file.");
    // The 2000 by 2000 area stands in for a screen. Just the size is used, as the position is
    // replaced on the next line.
    const auto tipBounds = lf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 2000, 2000 });
    sheet->addPainting (tipBounds.withPosition (300, 140), "tooltip", [&lf, tip] (juce::Graphics& g, juce::Rectangle<int> area)
        {
                g.setOrigin (area.getPosition());
                lf.drawTooltip (g, tip, area.getWidth(), area.getHeight()); });

    auto& editor = sheet->add (std::make_unique<juce::TextEditor>(), { 300, 240, 200, 28 }, "text editor");
    editor.setText ("My snare preset");

    // An alert window measures itself against a screen, so it is only shown where there is a display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return sheet;

    auto alert = std::make_unique<juce::AlertWindow> ("Preset saved", "The preset was saved as My snare preset.", juce::MessageBoxIconType::NoIcon);
    alert->addButton ("OK", 1);
    // Read after addButton, since an alert window lays itself out again when a button is added,
    // and before the move below, which leaves the pointer empty.
    const auto alertSize = alert->getBounds();
    // Caps the width at 440 around the same centre: an alert 460 wide would run from 300 to 760
    // and is cut to 310 to 750. A narrower one stays at x 300.
    sheet->add (std::move (alert), alertSize.withPosition (300, 300).withSizeKeepingCentre (juce::jmin (alertSize.getWidth(), 440), alertSize.getHeight()), "alert");

    return sheet;
}
} // namespace pages
