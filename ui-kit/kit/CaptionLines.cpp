#include "CaptionLines.h"

#include <algorithm>

namespace tindrakit
{
namespace
{
    void addLines (std::vector<CaptionLine>& lines, const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height)
    {
        if (text.containsChar ('\n'))
        {
            const auto lineHeight = 0.92f * height;
            const auto box = lineHeight + 2.0f;
            // The first line ends at the vertical centre; a further newline in the rest splits again.
            const juce::Rectangle<float> first (area.getX(), area.getY() + area.getHeight() / 2.0f - box, area.getWidth(), box);
            addLines (lines, fonts, text.upToFirstOccurrenceOf ("\n", false, false), first, lineHeight);
            addLines (lines, fonts, text.fromFirstOccurrenceOf ("\n", false, false), first.translated (0.0f, box), lineHeight);
            return;
        }

        const auto upper = text.toUpperCase();
        auto font = fonts.get (true, height, 0.14f);
        const auto width = font.getStringWidthFloat (upper);
        const auto room = area.getWidth() - 8.0f;

        // Too wide: smaller and tighter, but never below 72 %; beyond that it simply overflows.
        if (width > room && width > 0.0f)
            font = fonts.get (true, std::max (room / width, 0.72f) * height, 0.1f);

        lines.push_back ({ upper, font, area });
    }
} // namespace

std::vector<CaptionLine> captionLines (const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height)
{
    std::vector<CaptionLine> lines;
    addLines (lines, fonts, text, area, height);
    return lines;
}
} // namespace tindrakit
