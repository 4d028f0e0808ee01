#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindrakit
{
/** The kit's eight ink colours. */
struct Inks
{
    juce::Colour light { 0xfff4f4f5 };
    juce::Colour dim { 0xffa7a9b0 };
    juce::Colour muted { 0xff6c6e76 };
    juce::Colour deep { 0xff0c0d0f };
    juce::Colour shade { 0xff1b1c20 };
    juce::Colour shadeHigh { 0xff2a2c31 };
    juce::Colour glint { 0x24ffffff };
    juce::Colour onLight { 0xff0b0b0d };
};

/** The one shared set of inks. */
const Inks& inks();
} // namespace tindrakit
