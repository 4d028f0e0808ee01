#pragma once

#include "KitFinish.h"
#include "KitFonts.h"
#include "KitIcon.h"
#include "KitState.h"

namespace tindrakit
{
/** The key painter: bodies per finish, inks, lamp, icon and caption. */
struct Draw
{
    /** A whole key: body, lamp, then icon and caption in the key's ink. */
    static void button (juce::Graphics& g, const KitFonts& fonts, Finish finish, juce::Rectangle<float> area, const juce::String& text, bool on, const State& state, juce::Colour accent, Icon icon, bool lamp);

    /** The key's body in its finish, snapped to whole physical pixels. */
    static void keyBody (juce::Graphics& g, Finish finish, juce::Rectangle<float> area, bool on, const State& state, juce::Colour accent);

    /** The colour of a key's caption and icon. */
    static juce::Colour keyInk (Finish finish, bool on, const State& state, juce::Colour accent);

    /** A frosted glass body on the snapped rectangle, every colour's alpha multiplied by alpha. */
    static void glassBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool on, const State& state, juce::Colour accent, float alpha);

    /** A pearl-white (or, when on, accent-coloured) body on the snapped rectangle. */
    static void pearlBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool on, const State& state, juce::Colour accent, float alpha);

    /** A caption centred in its area: upper-cased, split at a newline, shrunk (to 72 % at most) to fit. */
    static void text (juce::Graphics& g, const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour, float height);

    /** The accent darkened until it reads on white. */
    static juce::Colour accentOnWhite (juce::Colour c);
};
} // namespace tindrakit
