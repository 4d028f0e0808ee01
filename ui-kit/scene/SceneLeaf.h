#pragma once

#include "SceneArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace motion
{
/** One tile of the animated scene: the background with the light maps screened over it, one cached frame per step. */
class SceneLeaf : public juce::Component
{
public:
    /** Steps of the rings light (0..6) and the line light (0..10): 7 x 11 frames per scale. */
    static constexpr int ringsSteps = 7, lineSteps = 11;

    /** A tile at canvas bounds; only a tile built with line true shows the line light. */
    SceneLeaf (SceneArt& art, juce::String name, juce::Rectangle<int> bounds, bool line);
    ~SceneLeaf() override;

    void paint (juce::Graphics&) override;

    /** The frame for two light steps at a physical scale, composed on first use; steps are clamped. */
    juce::Image& frameFor (float scale, int rings, int line);

    /** The background behind the tile with the lights screened over it at two amounts (0..1), one
        image pixel per device pixel of devicePixels (bounds, scale). */
    juce::Image compose (float scale, float ringsAmount, float lineAmount);

    /** The device pixels a canvas area touches at a scale: the pixels the framework clips it to. */
    static juce::Rectangle<int> devicePixels (juce::Rectangle<int> canvasArea, float scale);

    const bool line;
    SceneArt& art;
    /** Composed frames, slot = rings step x 11 + line step, all for frameScale. */
    std::array<juce::Image, ringsSteps * lineSteps> frames;
    float frameScale = -1.0f;
    /** Written by the owner, which then repaints the tile. */
    int ringsLevel = 0, lineLevel = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SceneLeaf)
};
} // namespace motion
