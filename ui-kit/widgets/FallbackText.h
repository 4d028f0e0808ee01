#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tindra
{
/** A stretch of text drawn in one font. */
struct TextRun
{
    juce::String text;
    juce::Font font;
};

/** The text cut into runs: the font's own where its typeface has the characters, an installed
    typeface of the same size, tracking and weight where it has not. Characters no installed typeface
    has stay in the font's own run. One run when the font draws everything itself. */
std::vector<TextRun> runsFor (const juce::Font& font, const juce::String& text);

/** Whether some character of the text is drawn by a typeface other than the font's own. */
bool needsFallback (const juce::Font& font, const juce::String& text);

/** The width of the text as one line, fallback runs included. */
float lineWidth (const juce::Font& font, const juce::String& text);

/** The text as one line curtailed (without ellipsis) to maxWidth, justified into area: what
    GlyphArrangement::addCurtailedLineOfText and justifyGlyphs give, with fallback runs. */
juce::GlyphArrangement curtailedLine (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification);

/** The text fitted into one line of area, as Graphics::drawFittedText fits it (squeezed down to
    minimumHorizontalScale, then cut short with an ellipsis), with fallback runs. */
juce::GlyphArrangement fittedLine (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification, float minimumHorizontalScale);

/** Graphics::drawFittedText for one line in the context's current font, with fallback runs where
    needed; text the font draws itself takes the framework's own path unchanged. */
void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification, float minimumHorizontalScale);
} // namespace tindra
