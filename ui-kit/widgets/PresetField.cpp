/*
 * Draws a button with a preset's name at the left and its origin at the right. layout() measures
 * and places both text runs from the current strings, and paintButton() calls it afresh on each
 * paint, drawing its own background first.
 */
#include "PresetField.h"

#include "Palette.h"
#include "UpperCase.h"

namespace tindra
{
// Only a reference to the fonts is kept, so they must outlive the field.
PresetField::PresetField (const Fonts& fontsToUse)
    : juce::Button ("Preset")
    , fonts (fontsToUse)
{
    setTitle ("Preset");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

Layout PresetField::layout() const
{
    const auto b = getLocalBounds().toFloat();
    const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    const auto originFont = fonts.get (true, 9.0f, 0.18f);
    const auto originText = upperCased (origin);
    const auto ow = originFont.getStringWidthFloat (originText) + 4.0f;

    Layout l;
    // The origin takes its width first and the name gets the rest: with w = 200 and ow = 50 the
    // name spans 12 to 124 and the origin starts at 138, a gap of 14. In a narrow field the name's
    // width stops at 0.
    l.texts.push_back ({ upperCased (preset), fonts.get (true, 13.0f, 0.06f), { x + 12.0f, y, juce::jmax (juce::jmax (w - 12.0f, 0.0f) - (26.0f + ow), 0.0f), h }, juce::Justification::centredLeft, palette().text, false });
    l.texts.push_back ({ originText, originFont, { x + w - 12.0f - ow, y, ow, h }, juce::Justification::centredRight, palette().textDim, false });
    l.shapes.push_back ({ b, 0 });
    return l;
}

void PresetField::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = palette();
    const auto bounds = getLocalBounds().toFloat();
    // Inset by half a pixel so the 1-pixel stroke, centred on this edge, stays within the bounds.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f), juce::jmax (0.0f, bounds.getHeight() - 1.0f));

    g.setColour (down ? p.surface.darker (0.15f) : (highlighted ? p.surfaceHover : p.surface));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (p.edge);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    // A long name is squeezed a little, then truncated.
    for (auto& t : layout().texts)
    {
        g.setColour (t.colour);
        g.setFont (t.font);
        g.drawFittedText (t.text, t.area.toNearestInt(), t.justification, 1, 0.8f);
    }
}
} // namespace tindra
