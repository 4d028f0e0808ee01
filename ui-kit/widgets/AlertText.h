#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tindra
{
/** The message an alert shows; the window describes itself as its title, ". " and the message.
    Nothing when the description no longer starts with the title (a title set after the message). */
std::optional<juce::String> alertMessage (const juce::AlertWindow& alert);

/** Whether the alert's title or message holds a character that the look and feel's alert fonts lack
    and an installed typeface has. */
bool alertNeedsFallback (juce::LookAndFeel& lookAndFeel, const juce::AlertWindow& alert);

/** The alert's title and message laid out as the window lays them out for its box (title font, a
    blank line, message font, lines balanced from the same width, the same justification and colour),
    each character the fonts lack in an installed typeface of the same size and weight that has it,
    on the baseline of the font it stands in for. Laid out again at textWidth if the wider letters
    would not fit the box's text area. Empty when the message cannot be told. */
juce::TextLayout alertTextLayout (juce::LookAndFeel& lookAndFeel, const juce::AlertWindow& alert, int textWidth);
} // namespace tindra
