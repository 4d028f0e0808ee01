#pragma once

#include "Fonts.h"
#include "Layout.h"
#include "SceneArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace motion
{
/** The product logo over the scene: lettered wordmark, three tapered marks, title and a glow in nine steps. */
class LogoView : public juce::Component
{
public:
    /** One tapered stroke of the mark under the wordmark. */
    struct MarkPath
    {
        juce::Path path;
        float alpha = 1.0f;
    };

    /** Glow steps 0..8; the owner writes the step and repaints. */
    static constexpr int glowSteps = 9;

    LogoView (SceneArt& art, const tindra::Fonts& fonts, juce::String title);
    ~LogoView() override;

    void paint (juce::Graphics&) override;

    /** Renders the background, glow and letters for a physical scale and forgets the finished frames. */
    void build (float scale);

    /** The wordmark and marks filled and outlined at a sixth of the size, upscaled into a soft glow of w x h. */
    juce::Image silhouetteGlow (float scale, juce::Point<float> offset, int width, int height) const;

    /** The wordmark in four lettering passes and the marks, moved by the offset from logo units. */
    void drawLetters (juce::Graphics& g, juce::Point<float> offset) const;

    /** The title as a text run and the artwork's box as a shape, in component coordinates. */
    tindra::Layout layout() const;

    /** Opacity of the glow at a step, clamped to 0..8: 0.34 to 0.46. */
    static float glowOpacity (int step);

    /** Pixel size of the small image the glow is drawn into before upscaling. */
    static juce::Point<int> glowCells (int width, int height);

    SceneArt& art;
    const tindra::Fonts& fonts;
    const juce::String title;
    juce::Path wordmark;
    std::vector<MarkPath> marks;
    juce::Image base, glow, letters;
    std::array<juce::Image, glowSteps> frames;
    float builtScale = -1.0f;
    /** The output level the owner last wrote (0..1); only the owner reads it. */
    float level = 0.0f;
    int glowStep = 0;

private:
    juce::Path silhouette() const;
    juce::Point<float> logoOffset() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoView)
};
} // namespace motion
