#include "KitKey.h"

namespace tindrakit
{
Key::Key (const KitFonts& fontsToUse, Finish finishToUse, const juce::String& caption, juce::Colour accentToUse, Icon iconToUse, bool withLamp, int overhangToUse)
    : juce::Button (caption)
    , fonts (fontsToUse)
    , finish (finishToUse)
    , accent (accentToUse)
    , icon (iconToUse)
    , lamp (withLamp)
    , overhang (juce::jmax (0, overhangToUse))
{
    setButtonText (caption);
    setTitle (caption);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A key draws no focus, so it takes none: Tab would stop on it unseen, and Return press it.
    setWantsKeyboardFocus (false);
}

juce::Rectangle<float> Key::paintedArea (juce::Rectangle<int> localBounds)
{
    // Room for the body's drop shadow below and its half-unit offset to the left.
    const auto b = localBounds.toFloat();
    return { b.getX() + 0.5f, b.getY() + 1.0f, juce::jmax (0.0f, b.getWidth() - 1.0f), juce::jmax (0.0f, b.getHeight() - 2.0f) };
}

juce::Rectangle<int> Key::keyArea() const
{
    return getLocalBounds().reduced (overhang);
}

bool Key::hitTest (int x, int y)
{
    // The base keeps its answer for a key told to ignore clicks.
    return keyArea().contains (x, y) && juce::Button::hitTest (x, y);
}

void Key::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    State state;
    state.hover = highlighted;
    state.down = down;
    state.disabled = ! isEnabled();

    Draw::button (g, fonts, finish, paintedArea (keyArea()), getButtonText(), getToggleState(), state, accent, icon, lamp);
}
} // namespace tindrakit
