/*
 * Measures text by the outlines of its laid-out glyphs, not by font metrics.
 */
#include "Layout.h"

namespace tindra
{
juce::Rectangle<float> TextItem::ink() const
{
    if (text.isEmpty())
        return {};

    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    // Moves the line from the origin into `area`'s coordinates.
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);

    juce::Path path;
    glyphs.createPath (path);
    return path.getBounds();
}
} // namespace tindra
