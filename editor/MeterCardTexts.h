#pragma once

#include <Fonts.h>
#include <Layout.h>

/** Every text of the meter card, laid out in canvas coordinates from the readings and settings.
    The editor's card providers and the widget gallery both draw these.
*/
namespace cardtexts
{
/** What the card's texts are made from. */
struct Inputs
{
    /** 0 not connected, 1 silent, 2 present (as the engine reports the sidechain). */
    int reference = 0;
    /** The smoothed correlation and whether the engine found it meaningful. */
    float correlation = 0.0f;
    bool valid = false;
    /** The processor's sample rate; anything not above 0 reads as 48000. */
    double sampleRate = 0.0;
    float delayMs = 0.0f;
    float fine = 0.0f;
    /** A ListenMode value. */
    int listenMode = 0;
};

/** The two lines that explain an absent or silent reference; empty for any other state. */
juce::StringArray referenceMessage (int reference);

/** The texts that change only with the reference state. */
tindra::Layout staticItems (const tindra::Fonts& fonts, int reference);

/** The correlation readout and the SHIFT, DISTANCE and LISTEN readouts. */
tindra::Layout liveItems (const tindra::Fonts& fonts, const Inputs& inputs);

/** 1: the static items; 2: the live items; anything else: static then live. */
tindra::Layout layout (const tindra::Fonts& fonts, const Inputs& inputs, int which);
} // namespace cardtexts
