#include "EditorFixture.h"
#include "Screenshots.h"

#include <SceneGeometry.h>

#include <cmath>

struct SceneLightTag;

/** The tick that turns the processor's levels into the scene's light, and the tiles that show it. */
template <>
struct TindraEditorAccess<SceneLightTag>
{
    TindraEditor& e;

    void tick (double nowMs) { e.tick (nowMs); }
    motion::SceneLeaf& ringsTile() { return e.ringsLeft; }
    motion::SceneLeaf& lineTile() { return e.lineLeaf; }
};

namespace
{
using Access = TindraEditorAccess<SceneLightTag>;

class SceneLightTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        access = std::make_unique<Access> (Access { *editor });
    }

    void TearDown() override
    {
        access.reset();
        EditorFixture::TearDown();
    }

    /** Plays a loud tone on the track and the same tone on the reference until both lights are full on. */
    bool feedUntilLit()
    {
        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 512);
        juce::MidiBuffer midi;
        std::int64_t n = 0;

        for (int t = 0; t < 300; ++t)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, ++n)
            {
                const auto tone = 0.5f * std::sin ((float) (n % 480) * juce::MathConstants<float>::twoPi * 4.0f / 480.0f);
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample (ch, i, tone);
            }

            processor->processBlock (buffer, midi);
            now += 1000.0 / 30.0;
            access->tick (now);

            if (access->ringsTile().ringsLevel == 6 && access->lineTile().lineLevel > 0)
                return true;
        }

        return false;
    }

    std::unique_ptr<Access> access;
    double now = 1000.0;
};

/** The largest change the light makes between neighbouring pixels on the rows and columns that
    cross the block's edges, from two units outside the block to `depth` units inside it. */
struct EdgeStep
{
    int step = 0;
    juce::Point<int> at;
};

EdgeStep largestLightStep (const juce::Image& lit, const juce::Image& dark, juce::Rectangle<int> block, int k, int depth)
{
    EdgeStep largest;

    const auto light = [&] (juce::Point<int> p, int channel)
    {
        const auto a = lit.getPixelAt (p.x, p.y), b = dark.getPixelAt (p.x, p.y);
        const int la[] = { a.getRed(), a.getGreen(), a.getBlue() }, lb[] = { b.getRed(), b.getGreen(), b.getBlue() };
        return la[channel] - lb[channel];
    };

    // Walks from `start` in `inward` steps across one edge.
    const auto cross = [&] (juce::Point<int> start, juce::Point<int> inward)
    {
        auto p = start;
        for (int i = 0; i < (2 + depth) * k - 1; ++i, p += inward)
        {
            for (int channel = 0; channel < 3; ++channel)
            {
                const auto step = std::abs (light (p + inward, channel) - light (p, channel));
                if (step > largest.step)
                    largest = { step, p + inward };
            }
        }
    };

    const auto outside = 2 * k;
    for (int y = block.getY(); y < block.getBottom(); ++y)
    {
        cross ({ block.getX() - outside, y }, { 1, 0 });
        cross ({ block.getRight() - 1 + outside, y }, { -1, 0 });
    }

    for (int x = block.getX(); x < block.getRight(); ++x)
    {
        cross ({ x, block.getY() - outside }, { 0, 1 });
        cross ({ x, block.getBottom() - 1 + outside }, { 0, -1 });
    }

    return largest;
}
} // namespace

// With audio playing the scene lights up behind the logo; the light must blend into the water at the
// block's borders, not end in a bright rectangle. The light's share of each pixel is what the fed window
// shows minus what the quiet one shows, so the water's own ripples do not count as a step.
TEST_F (SceneLightTest, TheLitBlockHasNoEdge)
{
    const auto shoot = [&] (int k)
    { return editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) k); };

    const juce::Image quiet[] = { shoot (1), shoot (2) };
    saveScreenshots (*editor, "scene-quiet");

    ASSERT_TRUE (feedUntilLit()) << "rings " << access->ringsTile().ringsLevel << ", line " << access->lineTile().lineLevel;
    saveScreenshots (*editor, "scene-lit");

    for (int k : { 1, 2 })
    {
        const auto lit = shoot (k);
        const auto& dark = quiet[k - 1];
        ASSERT_EQ (lit.getBounds(), dark.getBounds());
        const auto block = SceneGeometry::motionBlock * k;

        // The light is on: inside the block it brightens the water a lot.
        int brightest = 0;
        for (int y = block.getY(); y < block.getBottom(); ++y)
            for (int x = block.getX(); x < block.getRight(); ++x)
                brightest = juce::jmax (brightest, lit.getPixelAt (x, y).getGreen() - dark.getPixelAt (x, y).getGreen());
        EXPECT_GT (brightest, 100) << "at " << k << "x";

        // From outside the block to well past the two-unit feather the light changes by no more than
        // the encoder's noise from one pixel to the next: no line where the light begins.
        const auto edge = largestLightStep (lit, dark, block, k, 8);
        EXPECT_LE (edge.step, 4) << "at " << k << "x, pixel " << edge.at.toString();
    }
}
