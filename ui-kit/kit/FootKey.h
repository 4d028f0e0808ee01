#pragma once

#include "KitKey.h"
#include "Layout.h"

#include <functional>

namespace dovakit
{
/** The product's footer toggle key (Polarity, SUM, NULL) with a lamp and a right-click callback. */
class FootKey : public tindrakit::Key
{
public:
    /** The title names the component and its accessible title; the caption is what the key shows. */
    FootKey (const tindrakit::KitFonts& fonts, tindrakit::Finish finish, const juce::String& title, const juce::String& caption, juce::Colour accent, bool lamp);

    /** Room the bounds keep around the key's rectangle for the glow of a lit key (grown by 2.5) and the
        shadow, with the pressed offset and pixel snapping, at every window scale. */
    static constexpr int glowRoom = 4;

    /** The bounds that put the key's rectangle on a box of the parent: the box grown by glowRoom. */
    static juce::Rectangle<int> boundsFor (juce::Rectangle<int> box);

    /** The caption as drawn and the key's rectangle as a box, for the inspection interface. */
    tindra::Layout checkLayout() const;

    /** Called for a popup-menu click instead of pressing the key. */
    std::function<void()> onRightClick;

    const tindrakit::KitFonts& fonts;
    const bool lamp;

    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FootKey)
};
} // namespace dovakit
