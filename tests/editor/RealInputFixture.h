#pragma once

#include "DesktopWindows.h"
#include "EditorFixture.h"
#include "MainMenu.h"
#include "RealInput.h"
#include "WindowManager.h"

/** The window shown as a host shows it, inside a native window of the host's, and used with the
    display's own pointer and keyboard. Suites built on it are named RealInput... so they run alone. */
class RealInputFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Before any window: a window manager frames the windows it sees mapped.
        if (needsWindowManager || WindowManager::wanted())
        {
            ASSERT_TRUE (windowManager.start()) << "no window manager could be started (Debian: openbox)";
        }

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
        // A window manager frames the window and may move it: the pointer goes where it now lies.
        if (WindowManager::running())
        {
            EXPECT_TRUE (pumpUntil ([&]
                { return WindowManager::settled (hostWindow); },
                30000))
                << "the window manager never framed the window";
        }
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
        const auto menus = clickThroughMenu (opener, path, rightClick);
        return menus.size() == (size_t) path.size() && menusGone (menus);
    }

    /** Opens a menu with a click at a point of the screen and clicks each line of the path in turn, as
        a user does; the menu windows it clicked in, in order, ending early where a line did not show
        within 30 s or a click failed. A line that chooses nothing leaves its menu open. */
    std::vector<juce::Component*> clickThroughMenu (juce::Point<int> opener, const juce::StringArray& path, bool rightClick = false)
    {
        const auto before = desktopWindows();
        std::vector<juce::Component*> menus;
        if (! input.click (opener, rightClick ? RealInput::Button::right : RealInput::Button::left))
            return menus;

        for (const auto& text : path)
        {
            juce::Component* line = nullptr;
            if (! pumpUntil ([&]
                    {
                        for (auto* window : newDesktopWindows (before))
                            if (window->isShowing() && (line = menuLineNamed (*window, text)) != nullptr)
                                return true;
                        return false; },
                    30000))
                return menus;

            // A menu takes no release in its first quarter second, so that the press which opened it
            // cannot also choose from it.
            const auto shown = juce::Time::getMillisecondCounter();
            pumpUntil ([&]
                { return juce::Time::getMillisecondCounter() > shown + 300; });

            auto* menu = line->getTopLevelComponent();
            if (! input.click (*line))
                return menus;
            menus.push_back (menu);
        }

        return menus;
    }

    /** Waits until these menu windows have left the desktop; what an entry opened (an alert) may
        stay. */
    bool menusGone (const std::vector<juce::Component*>& menus)
    {
        return pumpUntil ([&]
            {
                const auto windows = desktopWindows();
                return std::none_of (menus.begin(), menus.end(), [&] (auto* menu)
                    { return std::find (windows.begin(), windows.end(), menu) != windows.end(); }); },
            30000);
    }

    /** Picks an entry of the settings menu with the mouse. */
    bool chooseFromSettingsMenu (const juce::String& text) { return chooseWithMouse (*editor->keyNamed ("Settings"), { text }); }

    /** Set by suites that test what only a window manager brings about. */
    bool needsWindowManager = false;

    WindowManager windowManager;
    RealInput input;
    juce::Component hostWindow;
};
