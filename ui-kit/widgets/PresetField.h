#pragma once

#include "Fonts.h"
#include "Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra
{
/** The header field showing the current preset's name, with its origin at the right. */
class PresetField : public juce::Button
{
public:
    explicit PresetField (const Fonts& fonts);

    /** The name and the origin as text runs, and the field's bounds as a box. */
    Layout layout() const;

    const Fonts& fonts;
    /** The preset's name, as the editor writes it. */
    juce::String preset;
    /** Where the preset came from ("FACTORY" or "USER"). */
    juce::String origin;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetField)
};
} // namespace tindra
