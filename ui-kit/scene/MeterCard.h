#pragma once

#include "Layout.h"
#include "SceneArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace motion
{
/** The glass card that reports on the reference: presence bar, hit scope, correlation bar and their texts. */
class MeterCard : public juce::Component
{
public:
    /** The owner's reading for the card. */
    struct State
    {
        /** 0 not connected, 1 silent, 2 present. */
        int reference = 0;
        /** How strongly the reference arrives, 0..1. */
        float presence = 0.0f;
        bool correlationValid = false;
        /** Smoothed correlation of output and reference, -1..1. */
        float correlation = 0.0f;
    };

    /** The card's copy of one hit-scope capture: per-column extremes of both traces and their normalisers. */
    struct Scope
    {
        float trackMin[256] {}, trackMax[256] {};
        float referenceMin[256] {}, referenceMax[256] {};
        float trackPeak = 0.0f, referencePeak = 0.0f;
        bool valid = false;
    };

    /** A provider of text runs in canvas coordinates. */
    using LayoutProvider = std::function<tindra::Layout()>;

    /** The card at its canvas place; an empty provider is replaced by one that lays out nothing. */
    MeterCard (SceneArt& art, LayoutProvider staticLayout, LayoutProvider liveLayout);
    ~MeterCard() override;

    /** Stores a new reading and repaints only what it changes. */
    void setState (const State& newState);

    void paint (juce::Graphics&) override;

    /** Renders everything static (scene, body, tracks, well, ticks, static texts) for a physical scale. */
    void buildGlass (float scale);

    /** Renders the hit scope over a copy of the glass's well. */
    void buildOverlay (float scale);

    /** Canvas areas to repaint when the reading changes from one state to another; the whole card when the reference changes. */
    static juce::RectangleList<int> changedAreas (const State& before, const State& after);

    /** The canvas strip of the presence bar and of the correlation bar with its readout. */
    static const juce::Rectangle<int> presenceStrip, correlationStrip;

    /** The canvas area of the scope well, which the owner repaints after writing a new capture. */
    static const juce::Rectangle<int> scopeBand;

    /** Height in overlay units (0 at the well's top) of a normalised trace value: +1 at 15, 0 at 38, below -1 at the bottom row. */
    static float traceY (float value);

    SceneArt& art;
    LayoutProvider staticLayout, liveLayout;
    State state;
    Scope scope;
    juce::Image glass, overlay;
    float glassScale = -1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterCard)
};
} // namespace motion
