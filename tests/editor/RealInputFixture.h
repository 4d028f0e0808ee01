#pragma once

#include "DesktopWindows.h"
#include "EditorFixture.h"
#include "MainMenu.h"
#include "RealInput.h"

/** The window shown as a host shows it, inside a native window of the host's, and used with the
    display's own pointer and keyboard. Suites built on it are named RealInput... so they run alone. */
class RealInputFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE (input.available()) << "the display has no test extension";
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        EditorFixture::TearDown();
        hostWindow.removeFromDesktop();
        pump (20);
    }

    TindraEditor& openOnDesktop()
    {
        auto& e = open();
        hostWindow.setBounds (40, 40, e.getWidth(), e.getHeight());
        hostWindow.addAndMakeVisible (e);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        EXPECT_TRUE (pumpUntil ([&]
            { return e.isShowing() && hostWindow.getPeer() != nullptr; },
            30000));
        return e;
    }

    float real (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }

    /** The knobs that hold the keyboard focus or draw themselves as holding it. */
    juce::StringArray focusedKnobs()
    {
        juce::StringArray found;
        for (auto* id : { "delay", "rotate", "fine", "center", "trim" })
        {
            auto* knob = editor->knobFor (id);
            if (knob->hasKeyboardFocus (true) || knob->state().focus)
                found.add (id);
        }
        return found;
    }

    /** Picks an entry of a menu's top level as a user does: a click (left or right) on `opener` opens
        the menu, a click on the entry closes it. True once the menu's window is gone. */
    bool chooseWithMouse (juce::Component& opener, const juce::String& text, bool rightClick = false)
    {
        const auto before = desktopWindows();
        if (! input.click (opener, rightClick ? RealInput::Button::right : RealInput::Button::left))
            return false;

        juce::Component* entry = nullptr;
        if (! pumpUntil ([&]
                {
                    for (auto* window : newDesktopWindows (before))
                        if (window->isShowing() && (entry = menuEntryNamed (*window, text)) != nullptr)
                            return true;
                    return false; },
                30000))
            return false;

        // A menu takes no release in its first quarter second, so that the press which opened it
        // cannot also choose from it.
        const auto shown = juce::Time::getMillisecondCounter();
        pumpUntil ([&]
            { return juce::Time::getMillisecondCounter() > shown + 300; });

        return input.click (*entry)
               && pumpUntil ([&]
                   { return newDesktopWindows (before).empty(); },
                   30000);
    }

    /** Picks an entry of the settings menu with the mouse. */
    bool chooseFromSettingsMenu (const juce::String& text) { return chooseWithMouse (*editor->keyNamed ("Settings"), text); }

    RealInput input;
    juce::Component hostWindow;
};
