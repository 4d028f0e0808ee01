/*
 * Turns a key press into an editor action by checking it against a fixed table from top to bottom.
 * A row is skipped at its first unmet condition on key, command modifier, Shift or pending learn,
 * and when no row is left the result is none.
 */
#include "Shortcuts.h"

namespace tindra
{
const std::vector<Shortcut>& shortcutTable()
{
    using S = Shortcut::Shift;
    static const std::vector<Shortcut> table {
        { juce::KeyPress::escapeKey, false, S::ignored, true, ShortcutAction::cancelLearn },
        { 'Z', true, S::forbidden, false, ShortcutAction::undo },
        { 'Z', true, S::required, false, ShortcutAction::redo },
        // Ctrl+Shift+Y is Ctrl+Y: some keyboards reach Y only with Shift held.
        { 'Y', true, S::ignored, false, ShortcutAction::redo },
    };
    return table;
}

namespace
{
    bool sameKey (int pressed, int wanted)
    {
        if (pressed == wanted)
            return true;

        // Case folding is kept to ASCII letters, so 'z' (122) matches 'Z' (90) while other key
        // codes must be equal.
        const auto isLetter = [] (int c)
        { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };

        return isLetter (pressed) && isLetter (wanted)
               && juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) pressed)
                      == juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) wanted);
    }
} // namespace

ShortcutAction shortcutFor (const juce::KeyPress& key, bool learnPending)
{
    const auto mods = key.getModifiers();

    for (const auto& row : shortcutTable())
    {
        if (! sameKey (key.getKeyCode(), row.keyCode))
            continue;

        if (row.command && ! mods.isCommandDown())
            continue;

        // Ctrl+Shift+Z fails the undo row here and goes on to the redo row.
        if ((row.shift == Shortcut::Shift::required && ! mods.isShiftDown())
            || (row.shift == Shortcut::Shift::forbidden && mods.isShiftDown()))
            continue;

        if (row.needsPendingLearn && ! learnPending)
            continue;

        return row.action;
    }

    return ShortcutAction::none;
}
} // namespace tindra
