#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One entry of a pop-up menu as a test reads it. */
struct MenuRecord
{
    juce::String text;
    int id = 0;
    bool enabled = false;
    bool ticked = false;
    bool separator = false;
    bool header = false;
    bool submenu = false;
};

/** The entries of a menu's top level, in order. */
inline std::vector<MenuRecord> menuRecords (const juce::PopupMenu& menu)
{
    std::vector<MenuRecord> records;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        records.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSeparator, item.isSectionHeader, item.subMenu != nullptr });
    }

    return records;
}

/** The submenu with that text at the top level of menu; an empty menu when there is none. */
inline juce::PopupMenu subMenuOf (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return *it.getItem().subMenu;

    return {};
}

/** The entry with that id anywhere in menu (submenus included); a record with id 0 when none. */
inline MenuRecord findItem (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID == id && ! item.isSeparator && ! item.isSectionHeader)
            return { item.text, item.itemID, item.isEnabled, item.isTicked, false, false, item.subMenu != nullptr };
    }

    return {};
}
