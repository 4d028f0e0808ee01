#pragma once

#include "Fonts.h"
#include "Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tindra
{
/** The footer's round power key with the word "ENGAGE" to its left; only the disc is clickable. */
class EngageKey : public juce::Button
{
public:
    explicit EngageKey (const Fonts& fonts);

    /** The word as a text run and the power disc as a mark. */
    Layout layout() const;

    /** The disc: a 34-unit square centred 19 units in from the right edge. */
    juce::Rectangle<float> disc() const;

    /** True while the effect runs (the host's bypass is off). */
    bool engaged = true;

    /** Called for a popup-menu click instead of pressing the key. */
    std::function<void()> onRightClick;

    const Fonts& fonts;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngageKey)
};
} // namespace tindra
