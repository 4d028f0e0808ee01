#include "AlertText.h"

#include "FallbackText.h"

#include <vector>

namespace tindra
{
namespace
{
/** A font put in for the characters another one lacks. */
struct StandIn
{
    juce::Font fallback, own;
};

/** The stretches of the text, whitespace apart from the rest. */
juce::StringArray spacedStretches (const juce::String& text)
{
    juce::StringArray stretches;
    juce::String current;
    auto currentIsSpace = false;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        const auto isSpace = juce::CharacterFunctions::isWhitespace (c);

        if (current.isNotEmpty() && isSpace != currentIsSpace)
        {
            stretches.add (current);
            current.clear();
        }

        current += juce::String::charToString (c);
        currentIsSpace = isSpace;
    }

    if (current.isNotEmpty())
        stretches.add (current);

    return stretches;
}

bool lacksAny (const juce::Font& font, const juce::String& text)
{
    for (const auto& stretch : spacedStretches (text))
        if (! juce::CharacterFunctions::isWhitespace (stretch[0]) && needsFallback (font, stretch))
            return true;

    return false;
}

/** Appends the text in the font, each stretch it lacks in its stand-in. Whitespace and line breaks
    stay in the font itself: they set the line heights, the blank line's among them. The layout's
    words break where the whitespace is, so these stretches give the framework's own words. */
void append (juce::AttributedString& s, const juce::String& text, const juce::Font& font, std::vector<StandIn>& standIns)
{
    for (const auto& stretch : spacedStretches (text))
    {
        if (juce::CharacterFunctions::isWhitespace (stretch[0]))
        {
            s.append (stretch, font);
            continue;
        }

        for (const auto& run : runsFor (font, stretch))
        {
            s.append (run.text, run.font);

            if (run.font != font)
                standIns.push_back ({ run.font, font });
        }
    }
}

/** The layout puts each run's baseline one ascent of its own font below the line's top; a stand-in
    of a taller ascent would sit lower than the letters around it. */
void alignBaselines (juce::TextLayout& layout, const std::vector<StandIn>& standIns)
{
    for (int i = 0; i < layout.getNumLines(); ++i)
        for (auto* run : layout.getLine (i).runs)
            for (const auto& standIn : standIns)
                if (run->font == standIn.fallback)
                {
                    const auto dy = standIn.own.getAscent() - standIn.fallback.getAscent();

                    for (auto& glyph : run->glyphs)
                        glyph.anchor.y += dy;

                    break;
                }
}
} // namespace

std::optional<juce::String> alertMessage (const juce::AlertWindow& alert)
{
    const auto description = alert.getDescription();
    const auto prefix = alert.getName() + ". ";

    if (! description.startsWith (prefix))
        return std::nullopt;

    return description.substring (prefix.length());
}

bool alertNeedsFallback (juce::LookAndFeel& lookAndFeel, const juce::AlertWindow& alert)
{
    const auto message = alertMessage (alert);
    return message.has_value()
           && (lacksAny (lookAndFeel.getAlertWindowTitleFont(), alert.getName())
               || lacksAny (lookAndFeel.getAlertWindowMessageFont(), *message));
}

juce::TextLayout alertTextLayout (juce::LookAndFeel& lookAndFeel, const juce::AlertWindow& alert, int textWidth)
{
    juce::TextLayout layout;
    const auto message = alertMessage (alert);

    if (! message.has_value())
        return layout;

    const auto title = alert.getName();
    const auto titleFont = lookAndFeel.getAlertWindowTitleFont();
    const auto messageFont = lookAndFeel.getAlertWindowMessageFont();

    // The width the window lays its text out from, found as the window finds it: from the widths of
    // the title and the message in the message font, whatever glyphs draw them.
    const auto widest = juce::jmax (messageFont.getStringWidth (*message), messageFont.getStringWidth (title));
    const auto sw = (int) std::sqrt (messageFont.getHeight() * (float) widest);
    const auto width = juce::jmin (300 + sw * 2, (int) ((float) alert.getParentWidth() * 0.7f));

    std::vector<StandIn> standIns;
    juce::AttributedString s;
    append (s, title, titleFont, standIns);

    if (message->isNotEmpty())
        append (s, "\n\n" + *message, messageFont, standIns);

    s.setColour (alert.findColour (juce::AlertWindow::textColourId));
    s.setJustification (alert.getAlertType() == juce::MessageBoxIconType::NoIcon ? juce::Justification::centredTop : juce::Justification::topLeft);
    layout.createLayoutWithBalancedLineLengths (s, (float) width);

    // The window was sized for the narrower boxes.
    if (layout.getWidth() > (float) textWidth)
        layout.createLayoutWithBalancedLineLengths (s, (float) textWidth);

    alignBaselines (layout, standIns);
    return layout;
}
} // namespace tindra
