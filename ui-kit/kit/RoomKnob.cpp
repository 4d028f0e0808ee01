#include "RoomKnob.h"

#include "AppendLayout.h"
#include "Palette.h"

namespace dovakit
{
namespace
{
    constexpr double wheelBurstGapMs = 650.0;
}

RoomKnob::RoomKnob (const tindrakit::KitFonts& fontsToUse, tindrakit::Finish finish, tindrakit::KnobSize sizeToUse, const juce::String& titleToUse, juce::Colour accent, juce::Point<float> c, float d)
    : tindrakit::Knob (fontsToUse, finish, sizeToUse, titleToUse, accent)
    , title (titleToUse)
    , size (sizeToUse)
    , diameter (d)
    , fonts (&fontsToUse)
{
    if (size != tindrakit::KnobSize::small)
    {
        Knob::diameter = d;
        const auto bounds = boundsFor (size, c, d);
        Knob::centre = c - bounds.getTopLeft().toFloat();
        setBounds (bounds);
        centre = Knob::centre;
        return;
    }

    // The compact box: title above the dial, value below it.
    const auto above = 16.0f + d / 2.0f;
    const auto below = d / 2.0f + 17.0f;
    setBounds (juce::Rectangle<float> (c.x - (d + 40.0f) / 2.0f, c.y - above, d + 40.0f, above + below).getSmallestIntegerContainer());
    centre = c - getPosition().toFloat();
}

tindrakit::Layout RoomKnob::kitLayout() const
{
    if (size != tindrakit::KnobSize::small)
        return layout();

    const auto& p = tindra::palette();
    const auto cx = centre.x, cy = centre.y, r = diameter / 2.0f;
    const auto halo = juce::Colours::black.withAlpha (0.42f);
    const auto value = valueText ? valueText (getValue()).toUpperCase() : juce::String();

    tindrakit::Layout l;
    l.texts.push_back ({ title.toUpperCase(), fonts->get (true, 11.0f, 0.16f), { cx - 40.0f, cy - r - 15.0f, 80.0f, 14.0f }, juce::Justification::centred, isEnabled() ? p.text : p.textDim, false, halo });
    l.texts.push_back ({ value, fonts->get (false, 10.0f, 0.1f), { cx - 40.0f, cy + r + 3.0f, 80.0f, 13.0f }, juce::Justification::centred, p.textDim, false, halo });
    l.shapes.push_back ({ cx - r, cy - r, diameter, diameter });
    return l;
}

tindra::Layout RoomKnob::checkLayout() const
{
    tindra::Layout out;
    append (out, kitLayout());
    return out;
}

void RoomKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto now = clock ? clock() : juce::Time::getMillisecondCounterHiRes();
    const auto gap = now - lastWheelMs;
    lastWheelMs = now;

    if (gap >= wheelBurstGapMs)
        burstHasGesture = false;

    const juce::ScopedValueSetter<bool> inWheel (inWheelMove, true);

    // Suspend only once the burst has opened a gesture: the framework opens none for a wheel event that
    // moves nothing (zero delta, a repeated event time, a push past the end), and suspending before the
    // first real gesture would leave the burst without its checkpoint, merged into the step before it.
    if (undoHistory != nullptr && gap < wheelBurstGapMs && burstHasGesture)
    {
        const dova::ScopedUndoSuspend suspend (*undoHistory);
        Knob::mouseWheelMove (e, wheel);
        return;
    }

    Knob::mouseWheelMove (e, wheel);
}

void RoomKnob::startedDragging()
{
    // A gesture from anything but the wheel (a drag, a key) ends the burst, so the next wheel step is its own.
    burstHasGesture = inWheelMove;
}

bool RoomKnob::hitTest (int x, int y)
{
    return centre.getDistanceFrom ({ (float) x, (float) y }) <= diameter / 2.0f + 4.0f;
}

void RoomKnob::paint (juce::Graphics& g)
{
    if (size != tindrakit::KnobSize::small)
    {
        Knob::paint (g);
        return;
    }

    painter.draw (g, centre, diameter, proportion(), state());

    for (auto& text : kitLayout().texts)
        text.draw (g);
}

void RoomKnob::valueChanged()
{
    repaint();
}
} // namespace dovakit
