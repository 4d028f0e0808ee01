#include "KitKnob.h"

#include "ArrowStep.h"
#include "MenuClick.h"

namespace tindrakit
{
Knob::Knob (const KitFonts& fontsToUse, Finish finish, KnobSize sizeToUse, const juce::String& titleToUse, juce::Colour accent)
    : painter (finish, sizeToUse, accent)
    , fonts (fontsToUse)
    , size (sizeToUse)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRotaryParameters (painter.startAngle, painter.endAngle, true);
    setMouseDragSensitivity (size == KnobSize::large ? 260 : (size == KnobSize::medium ? 220 : 160));
    // Never velocity mode: every drag is an absolute drag, whatever keys are held.
    setVelocityModeParameters (1.0, 1, 0.0, false, juce::ModifierKeys::shiftModifier);
    setPopupDisplayEnabled (false, false, nullptr, 2000);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setName (titleToUse);
    setTitle (titleToUse);
    title = titleToUse;
    setWantsKeyboardFocus (true);
}

State Knob::state() const
{
    const auto overOrDragging = isMouseOverOrDragging();
    State s;
    s.hover = overOrDragging && ! rightDown;
    s.down = isMouseButtonDown() && ! rightDown;
    s.disabled = ! isEnabled();
    s.focus = hasKeyboardFocus (false) && ! overOrDragging;
    s.learning = learning;
    return s;
}

Layout Knob::layout() const
{
    const auto value = getValue();
    KnobTexts texts { title, {}, {}, lowLabel, highLabel };
    if (valueText)
        texts.value = valueText (value);
    if (subText)
        texts.sub = subText (value);

    return knobLayout (fonts, painter.finish, size, centre, diameter, texts, state(), painter.accent, painter.insideInk());
}

juce::Rectangle<int> Knob::boundsFor (KnobSize size, juce::Point<float> c, float d)
{
    const auto r = d / 2.0f;

    if (size == KnobSize::small)
        return juce::Rectangle<float> (c.x - r - 54.0f, c.y - r - 1.0f, d + 116.0f, d + 2.0f).getSmallestIntegerContainer();

    // Room above for the title, below for the value line, sub-line and range labels.
    const auto above = size == KnobSize::large ? 28.0f : 23.0f;
    const auto below = size == KnobSize::large ? 46.0f : 22.0f;
    return juce::Rectangle<float> (c.x - r - 40.0f, c.y - r - above, d + 80.0f, d + above + below).getSmallestIntegerContainer();
}

float Knob::proportion()
{
    return (float) valueToProportionOfLength (getValue());
}

void Knob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // The menu click must not start a drag: that would open a gesture and an undo step for nothing.
    rightDown = tindra::takeMenuClick (e, onRightClick);
    if (rightDown)
        return;

    juce::Slider::mouseDown (e);
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (! rightDown)
        juce::Slider::mouseDrag (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (! rightDown)
        juce::Slider::mouseUp (e);

    rightDown = false;
    repaint();
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The framework counts two presses of any one button as a double click; only the primary
    // button's puts the knob back. Two menu clicks only open the menu twice.
    if (e.mods.isLeftButtonDown() && ! e.mods.isPopupMenu())
        juce::Slider::mouseDoubleClick (e);
}

bool Knob::hitTest (int x, int y)
{
    // Only the dial: clicks on the texts around it reach whatever lies beneath.
    return centre.getDistanceFrom ({ (float) x, (float) y }) <= diameter / 2.0f + 4.0f;
}

void Knob::paint (juce::Graphics& g)
{
    painter.draw (g, centre, diameter, proportion(), state());

    for (auto& text : layout().texts)
        text.draw (g);
}

void Knob::focusGained (FocusChangeType)
{
    repaint();
}

void Knob::focusLost (FocusChangeType)
{
    repaint();
}

bool Knob::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto up = code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey;
    const auto down = code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey;

    if (! (up || down) || key.getModifiers().isAnyModifierKeyDown())
        return juce::Slider::keyPressed (key);

    // The framework's slider moves on arrow keys without a gesture, so the change would take no undo
    // step; wrapping each press in one makes it a step of its own.
    if (! shownStep)
    {
        const juce::Slider::ScopedDragNotification gesture (*this);
        return juce::Slider::keyPressed (key);
    }

    // The framework's own step (its interval, or a hundredth of the range without one) can be finer
    // than the line shows (a hundredth of a sample on a one-decimal readout), so a press moves at
    // least to the next value the line shows.
    const auto frameworkStep = getInterval() != 0.0 ? getInterval() : getRange().getLength() * 0.01;
    const auto value = getValue();
    const auto target = arrowTarget (value, up ? 1 : -1, frameworkStep, shownStep, valueText, getRange());

    // A press that would change nothing the line shows (already at the end, or only the last bit
    // left to the end) moves nothing, so it leaves no undo step that undoes nothing visible.
    const auto changesTheLine = valueText ? valueText (target) != valueText (value) : target != value;
    if (changesTheLine)
    {
        const juce::Slider::ScopedDragNotification gesture (*this);
        setValue (target, juce::sendNotificationSync);
    }

    return true;
}
} // namespace tindrakit
