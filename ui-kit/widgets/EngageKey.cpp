#include "EngageKey.h"

#include "Icon.h"
#include "MenuClick.h"
#include "Palette.h"

namespace tindra
{
EngageKey::EngageKey (const Fonts& fontsToUse)
    : juce::Button ("Engage")
    , fonts (fontsToUse)
{
    setTitle ("Engage");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

juce::Rectangle<float> EngageKey::disc() const
{
    return juce::Rectangle<float> (34.0f, 34.0f).withCentre ({ (float) getWidth() - 19.0f, (float) getHeight() / 2.0f });
}

Layout EngageKey::layout() const
{
    Layout l;
    l.texts.push_back ({ "ENGAGE", fonts.get (true, 11.0f, 0.16f), { 0.0f, 0.0f, (float) getWidth() - 50.0f, (float) getHeight() }, juce::Justification::centredRight, palette().text, false });
    l.shapes.push_back ({ disc(), 1 });
    return l;
}

void EngageKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& p = palette();
    const auto d = disc();
    const auto iconArea = juce::Rectangle<float> (d.getX() + 8.0f, d.getY() + 8.0f, 18.0f, 18.0f);

    if (engaged)
    {
        g.setColour (down ? p.text.darker (0.15f) : p.text);
        g.fillEllipse (d);
        drawIcon (g, Icon::power, iconArea, p.textOnLight);
    }
    else
    {
        g.setColour (highlighted ? p.surfaceHover : p.surface);
        g.fillEllipse (d);
        g.setColour (p.edge.brighter (0.3f));
        g.drawEllipse (d.getX() + 0.5f, d.getY() + 0.5f, 33.0f, 33.0f, 1.0f);
        drawIcon (g, Icon::power, iconArea, p.textDim);
    }

    for (auto& t : layout().texts)
    {
        g.setColour (t.colour);
        g.setFont (t.font);
        g.drawText (t.text, t.area, t.justification, false);
    }
}

bool EngageKey::hitTest (int x, int y)
{
    // A 42-unit square around the disc: a little slack around the circle, none for the word.
    const auto left = (float) getWidth() - 40.0f;
    const auto top = (float) getHeight() / 2.0f - 21.0f;
    const auto inSquare = (float) x >= left && (float) x < left + 42.0f && (float) y >= top && (float) y < top + 42.0f;

    // The base keeps its answer for a key told to ignore clicks.
    return inSquare && juce::Button::hitTest (x, y);
}

void EngageKey::mouseDown (const juce::MouseEvent& e)
{
    // The menu click must never press the key: it would toggle the host's bypass.
    if (takeMenuClick (e, onRightClick))
        return;

    juce::Button::mouseDown (e);
}
} // namespace tindra
