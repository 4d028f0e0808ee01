#pragma once

/** The fixed item ids of the editor's pop-up menus. */
namespace tindra::menuid
{
/** An information line in the main or settings menu; never enabled. */
constexpr int info = -1;

// Main menu: factory preset i has the id i + 1.
constexpr int firstFactoryPreset = 1;
constexpr int lastFactoryPreset = 9999;
constexpr int firstUserPreset = 10000;
constexpr int lastUserPreset = 20000;
constexpr int resetToDefault = 20001;
constexpr int savePreset = 20002;
constexpr int loadPreset = 20003;
constexpr int openPresetsFolder = 20004;
/** Reserved for the update check, which the main menu gains with the update checker. */
constexpr int checkForUpdates = 20005;

// Settings menu: a window size has the id of its percentage + 100.
constexpr int about = 1;
constexpr int clearAllMappings = 2;
constexpr int windowSizeOffset = 100;

// MIDI-learn menu of one control.
constexpr int learn = 1;
constexpr int forget = 2;
constexpr int clearAll = 3;
constexpr int cancelLearn = 4;
} // namespace tindra::menuid
