#pragma once

#include "KitFinish.h"
#include "KitFonts.h"
#include "KitLayout.h"
#include "KitState.h"

namespace tindrakit
{
/** The five texts of one knob; an empty text adds no item. */
struct KnobTexts
{
    juce::String title;
    juce::String value;
    juce::String sub;
    juce::String lowLabel;
    juce::String highLabel;
};

/** A knob's title, value line, sub-line, range labels and dial square, in the coordinates of its centre. */
Layout knobLayout (const KitFonts& fonts,
    Finish finish,
    KnobSize size,
    juce::Point<float> centre,
    float diameter,
    const KnobTexts& texts,
    const State& state,
    juce::Colour accent,
    juce::Colour insideInk);
} // namespace tindrakit
