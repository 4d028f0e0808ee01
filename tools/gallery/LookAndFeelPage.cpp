#include "Pages.h"

#include <Palette.h>

namespace pages
{
    std::unique_ptr<GallerySheet> lookAndFeel (const tindra::Fonts& fonts, tindra::LookAndFeel& lf)
    {
        auto sheet = std::make_unique<GallerySheet> (fonts, "look-and-feel", 760, 470, tindra::palette().background);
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
            button.setState (b.state);
            x += 120;
        }

        // A menu drawn item by item, as the framework's menu window would.
        sheet->addPainting ({ 20, 80, 260, 250 }, "popup menu (scale 1)", [&lf] (juce::Graphics& g, juce::Rectangle<int> area)
            {
                g.setOrigin (area.getPosition());
                lf.scale = 1.0f;
                lf.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());

                auto row = juce::Rectangle<int> (6, 6, area.getWidth() - 12, 0);
                const auto next = [&row] (int h) { row = row.withY (row.getBottom()).withHeight (h); return row; };

                lf.drawPopupMenuSectionHeader (g, next (24), "Factory");
                lf.drawPopupMenuItem (g, next (28), false, true, false, true, false, "Init", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (28), false, true, true, false, false, "Drums / Snare top", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (28), false, true, true, true, false, "Bass / DI and amp", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (28), false, false, true, false, false, "Disabled item", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (9), true, true, false, false, false, {}, {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (28), false, true, false, false, true, "MIDI learn", {}, nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (28), false, true, false, false, false, "Undo", "Ctrl+Z", nullptr, nullptr);
                lf.drawPopupMenuItem (g, next (28), false, true, true, false, false, "Redo", "Ctrl+Shift+Z", nullptr, nullptr);
            });

        sheet->addPainting ({ 300, 80, 24, 24 }, "scroll up", [&lf] (juce::Graphics& g, juce::Rectangle<int> area)
            {
                g.setOrigin (area.getPosition());
                lf.drawPopupMenuUpDownArrow (g, area.getWidth(), area.getHeight(), true);
            });
        sheet->addPainting ({ 340, 80, 24, 24 }, "scroll down", [&lf] (juce::Graphics& g, juce::Rectangle<int> area)
            {
                g.setOrigin (area.getPosition());
                lf.drawPopupMenuUpDownArrow (g, area.getWidth(), area.getHeight(), false);
            });

        const juce::String tip ("SAVE\nSave these settings as a preset file.");
        const auto tipBounds = lf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 2000, 2000 });
        sheet->addPainting (tipBounds.withPosition (300, 140), "tooltip", [&lf, tip] (juce::Graphics& g, juce::Rectangle<int> area)
            {
                g.setOrigin (area.getPosition());
                lf.drawTooltip (g, tip, area.getWidth(), area.getHeight());
            });

        auto& editor = sheet->add (std::make_unique<juce::TextEditor>(), { 300, 240, 200, 28 }, "text editor");
        editor.setText ("My snare preset");

        // An alert window measures itself against a screen, so it is only shown where there is a display.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return sheet;

        auto alert = std::make_unique<juce::AlertWindow> ("Preset saved", "The preset was saved as My snare preset.", juce::MessageBoxIconType::NoIcon);
        alert->addButton ("OK", 1);
        const auto alertSize = alert->getBounds();
        sheet->add (std::move (alert), alertSize.withPosition (300, 300).withSizeKeepingCentre (juce::jmin (alertSize.getWidth(), 440), alertSize.getHeight()), "alert");

        return sheet;
    }
}
