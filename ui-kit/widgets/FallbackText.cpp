/*
 * Measures, lays out and draws single lines of text whose characters may need more than one
 * typeface. The text is cut into runs of one font, the runs are set one after another and
 * justified into the area, and the line is then moved back to the baseline the main font alone
 * would have given. Text that needs no fallback goes straight to the framework's calls. No state
 * is kept here between calls; the typeface for a character comes from fallbackTypefaceFor.
 */
#include "FallbackText.h"

#include "GlyphFallback.h"

namespace tindra
{
namespace
{
juce::Font fallbackFont (const juce::Font& font, const juce::Typeface::Ptr& typeface)
{
    // A font made from a bare typeface starts at the framework's default height, unsqueezed and
    // untracked, so all three are copied over. The weight comes with the typeface.
    return juce::Font (typeface)
        .withHeight (font.getHeight())
        .withHorizontalScale (font.getHorizontalScale())
        .withExtraKerningFactor (font.getExtraKerningFactor());
}

/** Lays the runs out on one baseline from x, stopping at the first glyph that ends beyond maxWidth + 1
    (the framework's curtailing rule). */
void addRuns (juce::GlyphArrangement& arrangement, const std::vector<TextRun>& runs, float x, float y, float maxWidth)
{
    const auto start = x;

    for (const auto& run : runs)
    {
        const auto before = arrangement.getNumGlyphs();
        // Each run gets the width the earlier ones left: with maxWidth 100 and a first run ending
        // 60 from the start, the second may take 40.
        arrangement.addCurtailedLineOfText (run.font, run.text, x, y, maxWidth - (x - start), false);
        const auto added = arrangement.getNumGlyphs() - before;

        // Fewer glyphs than characters means the run was cut, so later runs must not follow the
        // gap.
        if (added < run.text.length())
            return;

        if (added > 0)
            x = arrangement.getGlyph (arrangement.getNumGlyphs() - 1).getRight();
    }
}

/** Puts the baseline where a line of the font's own glyphs would have it, so that a taller fallback
    typeface does not move the name up or down. */
void keepBaseline (juce::GlyphArrangement& arrangement, const juce::Font& font, juce::Rectangle<float> area, juce::Justification justification)
{
    if (arrangement.getNumGlyphs() == 0)
        return;

    // For an area at y 10 and 30 high, with a font 20 high and an ascent of 15, the baseline is 25
    // at the top, 30 centred and 35 at the bottom.
    auto baseline = area.getY() + font.getAscent();

    if (justification.testFlags (juce::Justification::verticallyCentred))
        baseline = area.getY() + (area.getHeight() - font.getHeight()) * 0.5f + font.getAscent();
    else if (justification.testFlags (juce::Justification::bottom))
        baseline = area.getBottom() - font.getHeight() + font.getAscent();

    // A count of -1 takes in all glyphs. They share one baseline, so the first one's offset serves
    // for the whole line.
    arrangement.moveRangeOfGlyphs (0, -1, 0.0f, baseline - arrangement.getGlyph (0).getBaselineY());
}

/** The framework's ellipsis for a line too long even when squeezed: glyphs go from the end until three
    dots of the font's own fit before maxX. */
void insertEllipsis (juce::GlyphArrangement& arrangement, const juce::Font& font, float maxX)
{
    juce::Array<int> dotGlyphs;
    juce::Array<float> dotXs;
    // Two dots are measured so that the second one's offset gives the advance of a dot, kerning
    // included.
    font.getGlyphPositions ("..", dotGlyphs, dotXs);

    const auto dx = dotXs[1];
    auto x = 0.0f, y = 0.0f;

    while (arrangement.getNumGlyphs() > 0)
    {
        const auto last = arrangement.getNumGlyphs() - 1;
        x = arrangement.getGlyph (last).getLeft();
        y = arrangement.getGlyph (last).getBaselineY();
        arrangement.removeRangeOfGlyphs (last, 1);

        // With dots 3 wide and maxX 100, removing a glyph at 92 is not enough (92 + 9 = 101);
        // removing the one before it at 85 is (94), and the dots start there.
        if (x + dx * 3 <= maxX)
            break;
    }

    for (int i = 3; --i >= 0;)
    {
        arrangement.addGlyph (juce::PositionedGlyph (font, '.', dotGlyphs.getFirst(), x, y, dx, false));
        x += dx;

        if (x > maxX)
            break;
    }
}
} // namespace

std::vector<TextRun> runsFor (const juce::Font& font, const juce::String& text)
{
    std::vector<TextRun> runs;
    juce::Typeface::Ptr current;
    juce::String pending;

    // Closes the run collected so far in the font of the current typeface, where null stands for
    // the font itself. Nothing is added while pending is empty, so text that opens with a fallback
    // character gets no empty first run.
    const auto flush = [&]
    {
        if (pending.isNotEmpty())
            runs.push_back ({ pending, current == nullptr ? font : fallbackFont (font, current) });
        pending.clear();
    };

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        const auto typeface = fallbackTypefaceFor (font, c);

        // The flush must come before the switch, or the pending characters would get the next
        // run's typeface. Two own characters, one borrowed and one own make three runs.
        if (typeface != current)
        {
            flush();
            current = typeface;
        }

        pending += juce::String::charToString (c);
    }

    flush();
    return runs;
}

bool needsFallback (const juce::Font& font, const juce::String& text)
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (fallbackTypefaceFor (font, t.getAndAdvance()) != nullptr)
            return true;

    return false;
}

float lineWidth (const juce::Font& font, const juce::String& text)
{
    if (! needsFallback (font, text))
        return font.getStringWidthFloat (text);

    auto width = 0.0f;
    for (const auto& run : runsFor (font, text))
        width += run.font.getStringWidthFloat (run.text);

    return width;
}

juce::GlyphArrangement curtailedLine (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification)
{
    juce::GlyphArrangement arrangement;

    if (! needsFallback (font, text))
    {
        arrangement.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
        arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
        return arrangement;
    }

    addRuns (arrangement, runsFor (font, text), 0.0f, 0.0f, area.getWidth());
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
    keepBaseline (arrangement, font, area, justification);
    return arrangement;
}

juce::GlyphArrangement fittedLine (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification, float minimumHorizontalScale)
{
    juce::GlyphArrangement arrangement;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // Text with line breaks is left to the framework even if it needs fallback, because the runs
    // below make a single line.
    if (text.containsAnyOf ("\r\n") || ! needsFallback (font, text))
    {
        arrangement.addFittedText (font, text, x, y, w, h, justification, 1, minimumHorizontalScale);
        return arrangement;
    }

    // Zero stands for the framework's default scale, as in its own fitting; used as a number it
    // would let a line of any length be squeezed to fit.
    if (minimumHorizontalScale == 0.0f)
        minimumHorizontalScale = juce::Font::getDefaultMinimumHorizontalScaleFactor();

    // The huge limit keeps addRuns from cutting anything, so that the full width can be measured
    // first.
    addRuns (arrangement, runsFor (font, text.trim()), x, y, 1.0e10f);
    const auto count = arrangement.getNumGlyphs();

    if (count == 0)
        return arrangement;

    const auto left = arrangement.getGlyph (0).getLeft();
    auto width = arrangement.getGlyph (count - 1).getRight() - left;

    if (width <= 0.0f)
        return arrangement;

    // The framework's one-line fitting: squeeze what fits at the smallest scale, else squeeze to it
    // and cut the end off with an ellipsis.
    if (width * minimumHorizontalScale < w)
    {
        // With w 100 and a smallest scale of 0.7, a width of 120 passes the test (84 < 100) and is
        // squeezed by 100 / 120, about 0.83. A width of 200 does not (140) and goes to the other
        // branch.
        if (width > w)
            arrangement.stretchRangeOfGlyphs (0, count, w / width);
    }
    else
    {
        if (minimumHorizontalScale < 1.0f)
        {
            arrangement.stretchRangeOfGlyphs (0, count, juce::jmax (minimumHorizontalScale, w / width));
            // The half unit of slack spares a line that lands exactly on w after squeezing from an
            // ellipsis.
            width = arrangement.getGlyph (count - 1).getRight() - left - 0.5f;
        }

        if (width > w)
            insertEllipsis (arrangement, font, left + w);
    }

    // Justified after squeezing and cutting, since both change the width that is placed.
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), x, y, w, h, justification);
    keepBaseline (arrangement, font, area, justification);
    return arrangement;
}

void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification, float minimumHorizontalScale)
{
    const auto font = g.getCurrentFont();

    if (text.containsAnyOf ("\r\n") || ! needsFallback (font, text))
    {
        g.drawFittedText (text, area, justification, 1, minimumHorizontalScale);
        return;
    }

    // An area without size stops here, before any layout. Empty text has already left above, as it
    // needs no fallback.
    if (text.isEmpty() || area.isEmpty())
        return;

    fittedLine (font, text, area.toFloat(), justification, minimumHorizontalScale).draw (g);
}
} // namespace tindra
