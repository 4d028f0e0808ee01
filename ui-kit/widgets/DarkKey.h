#pragma once

#include "Fonts.h"
#include "Icon.h"
#include "Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra
{
/** A dark rounded header key showing an icon or a short caption; a lit key turns light. */
class DarkKey : public juce::Button
{
public:
    /** The title names the key (component name and accessible title). */
    DarkKey (const Fonts& fonts, const juce::String& title, Icon icon, const juce::String& caption);

    /** The caption as a text run and the key's bounds as a box. */
    Layout layout() const;

    /** Set on the key of the active compare slot. */
    bool lit = false;

    const Fonts& fonts;
    const Icon icon;
    const juce::String caption;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DarkKey)
};
} // namespace tindra
