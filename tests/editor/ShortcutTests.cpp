/*
 * Checks which action shortcutFor picks for a key press and a flag that says whether a learn is
 * pending. One test walks a table of keys and modifiers under the platform's command modifier, and
 * the other pins how that modifier relates to Ctrl. The key presses are built directly, so no
 * window or keyboard focus is involved.
 */
#include "Shortcuts.h"

#include <gtest/gtest.h>

namespace
{
using tindra::ShortcutAction;
using M = juce::ModifierKeys;

TEST (Shortcuts, Table)
{
    const auto command = M::commandModifier;
    const auto shift = M::shiftModifier;

    const struct
    {
        int key;
        int mods;
        // Decides the outcome for Escape: set, the press cancels the learn; clear, the same press
        // gives none.
        bool learnPending;
        ShortcutAction expected;
        const char* what;
    } cases[] = {
        { 'z', command, false, ShortcutAction::undo, "Ctrl+Z" },
        { 'Z', command, false, ShortcutAction::undo, "Ctrl+Z in capitals" },
        { 'z', command | M::altModifier, false, ShortcutAction::undo, "Alt does not change it" },
        { 'z', command | shift, false, ShortcutAction::redo, "Ctrl+Shift+Z" },
        { 'Z', command | shift | M::altModifier, false, ShortcutAction::redo, "Ctrl+Alt+Shift+Z" },
        { 'y', command, false, ShortcutAction::redo, "Ctrl+Y" },
        { 'Y', command | shift, false, ShortcutAction::redo, "Ctrl+Shift+Y is Ctrl+Y" },
        { 'z', 0, false, ShortcutAction::none, "Z alone goes to the host" },
        { 'z', shift, false, ShortcutAction::none, "Shift+Z goes to the host" },
        { 'y', M::altModifier, false, ShortcutAction::none, "Alt+Y goes to the host" },
        { 'a', command, false, ShortcutAction::none, "Ctrl+A goes to the host" },
        { ' ', 0, false, ShortcutAction::none, "space goes to the host" },
        { juce::KeyPress::escapeKey, 0, true, ShortcutAction::cancelLearn, "Escape while a learn waits" },
        { juce::KeyPress::escapeKey, shift, true, ShortcutAction::cancelLearn, "Shift+Escape while a learn waits" },
        { juce::KeyPress::escapeKey, 0, false, ShortcutAction::none, "Escape with no learn goes to the host" },
        { 'z', command, true, ShortcutAction::undo, "a pending learn leaves undo alone" },
    };

    // The text character is passed as 0, so a match has to come from the key code and the
    // modifiers.
    for (const auto& c : cases)
        EXPECT_EQ (tindra::shortcutFor (juce::KeyPress (c.key, M (c.mods), 0), c.learnPending), c.expected) << c.what;
}

TEST (Shortcuts, CommandIsCtrlOffTheMac)
{
    const juce::KeyPress ctrlZ ('z', M (M::ctrlModifier), 0);
#if JUCE_MAC
    // JUCE gives Command a bit of its own on the Mac, so a press with Ctrl alone does not carry
    // commandModifier.
    EXPECT_EQ (tindra::shortcutFor (ctrlZ, false), ShortcutAction::none);
    EXPECT_EQ (tindra::shortcutFor (juce::KeyPress ('z', M (M::commandModifier | M::ctrlModifier), 0), false), ShortcutAction::undo);
#else
    // Here commandModifier and ctrlModifier are the same bit.
    EXPECT_EQ (tindra::shortcutFor (ctrlZ, false), ShortcutAction::undo);
#endif
}
} // namespace
