#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindra
{
/** The twelve colours of the interface. */
struct Palette
{
    juce::Colour canvas { 0xff000000 };
    juce::Colour surface { 0xff1b1b1d };
    juce::Colour surfaceHover { 0xff2a2a2e };
    juce::Colour edge { 0xff2e2e33 };
    juce::Colour text { 0xfff4f4f4 };
    juce::Colour textDim { 0xffa9abb0 };
    juce::Colour textOnLight { 0xff000000 };
    juce::Colour accent { 0xff38c8dc };
    juce::Colour amber { 0xffffb020 };
    juce::Colour background { 0xff121214 };
    juce::Colour outline { 0xff34353a };
    juce::Colour separator { 0xff2a2b30 };
};

/** The one shared palette that every painter reads. */
const Palette& palette();
} // namespace tindra
