#pragma once

#include "KeyDraw.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindrakit
{
/** A push or toggle key painted by Draw::button; whether it is on is its toggle state. */
class Key : public juce::Button
{
public:
    /** The caption becomes the button's name, text and accessible title; the overhang is keyArea's margin. */
    Key (const KitFonts& fonts, Finish finish, const juce::String& caption, juce::Colour accent, Icon icon, bool lamp, int overhang = 0);

    /** The area the key is painted in: inset half a unit at the sides and one at top and bottom. */
    static juce::Rectangle<float> paintedArea (juce::Rectangle<int> localBounds);

    /** The key's own rectangle within its bounds, the only part that takes the mouse: the bounds less the
        overhang on every side, which leaves room for the glow and shadow drawn around the body. */
    juce::Rectangle<int> keyArea() const;

    bool hitTest (int x, int y) override;

    const KitFonts& fonts;
    const Finish finish;
    const juce::Colour accent;
    const Icon icon;
    /** Reserve a square at the left for a lamp. */
    const bool lamp;
    /** Units of the bounds outside the key's rectangle on every side; 0 makes the bounds the rectangle. */
    const int overhang;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
};
} // namespace tindrakit
