#pragma once

#include "DesktopWindows.h"
#include "TindraEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu entry below `root` that offers itself to assistive technology under `text`. */
inline juce::Component* menuEntryNamed (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
            return child;

        if (auto* found = menuEntryNamed (*child, text))
            return found;
    }

    return nullptr;
}

/** The line below `root` that shows `text`, whether or not it can be chosen (a disabled line, a
    section title), or null. */
inline juce::Component* menuLineNamed (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return child;

        if (auto* found = menuLineNamed (*child, text))
            return found;
    }

    return nullptr;
}

/** Clicks the Menu key of a window on the desktop and presses the main menu's entry with that text,
    as a user (or a screen reader on the user's behalf) does; false when no such entry showed within
    30 s. */
inline bool chooseFromMainMenu (TindraEditor& e, const juce::String& text)
{
    const auto pumpUntil = [] (auto condition)
    {
        for (int waited = 0; ! condition(); waited += 10)
        {
            if (waited > 30000)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    };

    // A user's click makes the window the active one before the key acts (the framework does that at
    // every button press); a menu opened while the application is not active closes again at once, as
    // when the user turns to another application.
    auto* peer = e.getPeer();
    if (peer == nullptr)
        return false;
    peer->toFront (true);
    if (! pumpUntil ([]
            { return juce::Process::isForegroundProcess(); }))
        return false;

    const auto before = desktopWindows();
    e.keyNamed ("Menu")->triggerClick();

    // Another window may come up meanwhile (a tooltip on a loaded machine): the menu is the one
    // that holds the entry.
    juce::Component* entry = nullptr;
    if (! pumpUntil ([&]
            {
                for (auto* window : newDesktopWindows (before))
                    if (window->isShowing() && (entry = menuEntryNamed (*window, text)) != nullptr)
                        return true;
                return false; }))
        return false;

    // The press closes the menu and deletes the entry; its choice arrives on the message loop.
    auto* menu = entry->getTopLevelComponent();
    entry->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    return pumpUntil ([&]
        {
            const auto windows = desktopWindows();
            return std::find (windows.begin(), windows.end(), menu) == windows.end(); });
}
