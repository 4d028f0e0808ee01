#pragma once

#include "Presets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace tindra
{
/** What the main menu shows. */
struct MainMenuContent
{
    /** Factory preset i becomes the item with the id i + 1. */
    const std::vector<DovaPresets::Preset>& factory;
    int currentProgram = 0;
    /** Empty while a factory program is current. */
    juce::String userPresetName;
    /** User preset i becomes the item with the id 10000 + i (up to 20000). */
    juce::Array<juce::File> userPresets;
    /** The Menu key's menu has the preset actions; the preset field's has none. */
    bool withActions = true;
};

/** The main menu: factory presets by category, the "User" submenu and the preset actions. */
juce::PopupMenu buildMainMenu (const MainMenuContent& content);

/** What the settings menu shows. */
struct SettingsMenuContent
{
    /** The window scales offered, as factors of the 960 by 600 canvas. */
    std::vector<float> scales;
    /** The window's width / 960. */
    float currentScale = 1.0f;
    /** The user area of the editor's display; none when no display is known. */
    std::optional<juce::Rectangle<int>> userArea;
    /** True when at least one parameter has a MIDI mapping. */
    bool anyMapping = false;
    /** Adds the notices item with its own action. */
    std::function<void (juce::PopupMenu&)> addNoticesItem;
};

/** The settings menu: window size, MIDI, notices, about and version. */
juce::PopupMenu buildSettingsMenu (const SettingsMenuContent& content);

/** The settings menu id of a window scale: its percentage + 100. */
int windowSizeId (float scale);
/** True when the window is at that scale (within 0.01). */
bool isCurrentWindowSize (float scale, float currentScale);
/** True when the user area holds the window at that scale with 32 units to spare in height, or
    the window is at that scale already, or there is no display to ask. */
bool windowSizeEnabled (float scale, float currentScale, const std::optional<juce::Rectangle<int>>& userArea);

/** What the MIDI-learn menu of one control shows. */
struct LearnMenuContent
{
    /** The parameter's name; the menu is empty when there is no such parameter. */
    std::optional<juce::String> parameterName;
    /** True when this control is the one waiting for a controller. */
    bool learnPending = false;
    /** Controller number and channel (1 to 16) mapped to the parameter, when there is one. */
    std::optional<std::pair<int, int>> mapping;
};

/** The MIDI-learn menu of one control. */
juce::PopupMenu buildLearnMenu (const LearnMenuContent& content);

/** The version shown in the settings menu and the about alert. */
juce::String versionText();
/** The single character that ends the texts of items that open a window. */
juce::String ellipsis();
} // namespace tindra
