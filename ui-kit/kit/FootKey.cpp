/*
 * Makes the component larger than the key's rectangle, works out where the caption lies for
 * inspection, and keeps menu clicks from reaching the button.
 */
#include "FootKey.h"

#include "KeyText.h"
#include "MenuClick.h"

namespace dovakit
{
FootKey::FootKey (const tindrakit::KitFonts& fontsToUse, tindrakit::Finish finishToUse, const juce::String& title, const juce::String& caption, juce::Colour accentToUse, bool withLamp)
    : tindrakit::Key (fontsToUse, finishToUse, caption, accentToUse, tindrakit::Icon::none, withLamp, glowRoom)
    , fonts (fontsToUse)
    , lamp (withLamp)
{
    setName (title);
    setTitle (title);
}

juce::Rectangle<int> FootKey::boundsFor (juce::Rectangle<int> box)
{
    // A 60 x 20 box gives bounds of 68 x 28.
    return box.expanded (glowRoom);
}

tindra::Layout FootKey::checkLayout() const
{
    const auto p = paintedArea (keyArea());
    const auto height = juce::jlimit (9.0f, 12.0f, 0.42f * p.getHeight());
    auto area = p;

    if (lamp)
    {
        // This repeats the lamp column and right-hand trim of Draw::button, so the two must change
        // together. A painted height of 20 takes 18 units on the left and 7 on the right, if the
        // width allows.
        const auto column = juce::jmin (p.getWidth(), 0.9f * p.getHeight());
        area = p.withTrimmedLeft (column).withTrimmedRight (juce::jmin (p.getWidth() - column, 0.35f * p.getHeight()));
    }

    tindra::Layout layout;
    keyText (layout, fonts, getButtonText(), area, height);
    layout.shapes.push_back ({ keyArea().toFloat(), 0 });
    return layout;
}

void FootKey::mouseDown (const juce::MouseEvent& e)
{
    // The menu click must never press the key: it would toggle the parameter behind it.
    if (tindra::takeMenuClick (e, onRightClick))
        return;

    juce::Button::mouseDown (e);
}
} // namespace dovakit
