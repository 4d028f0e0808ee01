#pragma once

#include "KitFinish.h"
#include "KitState.h"
#include "KnobGeometry.h"

#include <juce_graphics/juce_graphics.h>

namespace tindrakit
{
/** Draws a kit knob's dial: a cached base (and graphite sheen) image with the live arc, pointer and rim on top. */
class KnobPainter
{
public:
    KnobPainter (Finish finish, KnobSize size, juce::Colour accent);

    /** Draws the dial centred at centre; proportion is the value mapped to 0..1 (clamped). */
    void draw (juce::Graphics& g, juce::Point<float> centre, float diameter, float proportion, const State& state);

    /** The colour of text written inside the face. */
    juce::Colour insideInk() const;

    /** Rebuilds the cached images unless they were made for this scale, diameter and finish. */
    void ensureCache (const KnobGeometry& geometry, float scale);
    /** The value arc with its shadow and glow. */
    void drawArc (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float proportion, const State& state);
    /** The pointer line or dot at the value's angle. */
    void drawPointer (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, float proportion, const State& state);
    /** The hover, focus and MIDI-learn rings. */
    void drawRim (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry, const State& state);
    /** Shadows, track and face: everything that does not depend on the value. */
    void paintBase (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry);
    /** The light over the face. */
    void paintSheen (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geometry);
    /** A pearl-white disc with its faint tint and edge. */
    void pearlDisc (juce::Graphics& g, juce::Point<float> c, float radius);
    /** A darkened, vignetted window onto what lies beneath. */
    void paintWindow (juce::Graphics& g, juce::Point<float> c, float radius);

    Finish finish;
    KnobSize size;
    juce::Colour accent;
    float startAngle = 3.9269908f;
    float endAngle = 8.6393795f;

    juce::Image base;
    juce::Image sheen;
    float cachedScale = 0.0f;
    float cachedDiameter = 0.0f;
    float baseSize = 0.0f;
    float sheenSize = 0.0f;
    Finish cachedFinish = Finish::graphite;

private:
    float valueAngle (float proportion) const;
};
} // namespace tindrakit
