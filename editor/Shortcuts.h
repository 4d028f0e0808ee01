#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tindra
{
/** What a shortcut does in the editor. */
enum class ShortcutAction
{
    none,
    cancelLearn,
    undo,
    redo
};

/** One row of the shortcut table. The command modifier is Ctrl on Linux and Windows, Command on
    macOS; modifiers a row does not name (Alt, and Ctrl on macOS) do not change the result. */
struct Shortcut
{
    enum class Shift
    {
        ignored,
        required,
        forbidden
    };

    int keyCode; // a letter matches in either case
    bool command; // the command modifier must be held
    Shift shift;
    bool needsPendingLearn; // only while a control waits for a MIDI controller
    ShortcutAction action;
};

/** Every shortcut of the editor, first match wins. */
const std::vector<Shortcut>& shortcutTable();

/** The action of a key press; none when the host should get the key. */
ShortcutAction shortcutFor (const juce::KeyPress& key, bool learnPending);
} // namespace tindra
