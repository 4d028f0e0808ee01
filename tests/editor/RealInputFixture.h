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

    TindraEditor& openOnDesktop() { return showOnDesktop (open()); }

    /** Puts a window already made into the host's native window. */
    TindraEditor& showOnDesktop (TindraEditor& e)
    {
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

    /** Picks a menu entry as a user does: a click (left or right) on `opener` opens the menu, a click
        on each entry of the path opens its submenu, and a click on the last entry closes the menu. True
        once the menu's windows are gone. */
    bool chooseWithMouse (juce::Component& opener, const juce::StringArray& path, bool rightClick = false)
    {
        return chooseWithMouse (opener.getScreenBounds().getCentre(), path, rightClick);
    }

    /** The same, the menu opened by a click at a point of the screen. */
    bool chooseWithMouse (juce::Point<int> opener, const juce::StringArray& path, bool rightClick = false)
    {
        const auto before = desktopWindows();
        std::vector<juce::Component*> menus;
        if (! input.click (opener, rightClick ? RealInput::Button::right : RealInput::Button::left))
            return false;

        for (const auto& text : path)
        {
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

            menus.push_back (entry->getTopLevelComponent());
            if (! input.click (*entry))
                return false;
        }

        // What the entry opened may be a window of its own (an alert): only the menus must go.
        return pumpUntil ([&]
            {
                const auto windows = desktopWindows();
                return std::none_of (menus.begin(), menus.end(), [&] (auto* menu)
                    { return std::find (windows.begin(), windows.end(), menu) != windows.end(); }); },
            30000);
    }

    /** Picks an entry of the settings menu with the mouse. */
    bool chooseFromSettingsMenu (const juce::String& text) { return chooseWithMouse (*editor->keyNamed ("Settings"), { text }); }

    RealInput input;
    juce::Component hostWindow;
};
