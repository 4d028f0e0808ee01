/*
 * Draws a header key and describes its caption and box as a layout. Painting takes the caption
 * from that same layout, so what is reported and what is drawn share one text, font and area. The
 * key holds a reference to the fonts, which must outlive it.
 */
#include "DarkKey.h"

#include "Palette.h"

namespace tindra
{
DarkKey::DarkKey (const Fonts& fontsToUse, const juce::String& title, Icon iconToShow, const juce::String& captionToShow)
    : juce::Button (title)
    , fonts (fontsToUse)
    , icon (iconToShow)
    , caption (captionToShow)
{
    setTitle (title);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

Layout DarkKey::layout() const
{
    Layout l;
    const auto bounds = getLocalBounds().toFloat();

    if (caption.isNotEmpty())
        l.texts.push_back ({ caption, fonts.get (true, 12.0f, 0.06f), bounds, juce::Justification::centred, lit ? palette().textOnLight : palette().text, true });

    l.shapes.push_back ({ bounds, 0 });
    return l;
}

void DarkKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = palette();
    const auto bounds = getLocalBounds().toFloat();
    // The half-pixel inset keeps the one-pixel outline inside the key: a width of 100 gives 0.5 to
    // 99.5, stroked from 0 to 100.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f), juce::jmax (0.0f, bounds.getHeight() - 1.0f));

    auto face = lit ? p.text : (highlighted ? p.surfaceHover : p.surface);
    if (down)
        face = face.darker (0.15f);
    // Tested last, so the disabled face replaces the lit, hovered and pressed ones.
    if (! isEnabled())
        face = p.surface.withAlpha (0.6f);

    g.setColour (face);
    g.fillRoundedRectangle (r, 6.0f);

    if (! lit)
    {
        g.setColour (p.edge);
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
    }

    const auto ink = lit ? p.textOnLight : p.text.withAlpha (isEnabled() ? 1.0f : 0.35f);

    if (icon != Icon::none)
        drawIcon (g, icon, juce::Rectangle<float> (18.0f, 18.0f).withCentre (r.getCentre()), ink);

    g.setColour (ink);
    // The ink set above is used here, not the colour held in the run.
    for (auto& t : layout().texts)
    {
        g.setFont (t.font);
        g.drawText (t.text, t.area, t.justification, false);
    }
}
} // namespace tindra
