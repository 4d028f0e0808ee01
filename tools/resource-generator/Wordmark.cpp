/*
 * Fits letter outlines to an image in two passes: the first measures ink widths and heights, the
 * second draws with one scale taken from the height and one gap taken from the leftover width.
 */
#include "Wordmark.h"

juce::Image makeWordmark (juce::Typeface::Ptr bold, int width, int height)
{
    const juce::String name ("ORVANE");
    const juce::Font font (bold);

    juce::Array<juce::Path> letters;
    auto totalWidth = 0.0f;

    for (auto c : name)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, juce::String::charToString (c), 0.0f, 0.0f);
        juce::Path p;
        glyphs.createPath (p);
        const auto b = p.getBounds();
        // Dropping the space before the ink makes the widths add up to visible width alone.
        p.applyTransform (juce::AffineTransform::translation (-b.getX(), 0.0f));
        totalWidth += b.getWidth();
        letters.add (p);
    }

    // Capitals share one height, so scaling the cap height to the image leaves a one-pixel margin for smoothing.
    auto top = 0.0f, bottom = 0.0f;
    for (auto& p : letters)
    {
        top = juce::jmin (top, p.getBounds().getY());
        bottom = juce::jmax (bottom, p.getBounds().getBottom());
    }

    const auto margin = 1.0f;
    const auto scale = ((float) height - 2.0f * margin) / (bottom - top);
    // At 987 x 101 the ink may use 985 x 99 pixels, and what the letters leave of the width is
    // split into five equal gaps.
    const auto gap = ((float) width - 2.0f * margin - totalWidth * scale) / (float) (letters.size() - 1);

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    auto x = margin;
    for (auto& p : letters)
    {
        const auto w = p.getBounds().getWidth() * scale;
        g.fillPath (p, juce::AffineTransform::scale (scale).translated (x, margin - top * scale));
        x += w + gap;
    }

    return image;
}
