#include "WaterScene.h"

#include <cmath>

namespace
{
// Ripple centres: the two big knobs.
constexpr float centres[2][2] = { { 168.0f, 300.0f }, { 792.0f, 300.0f } };
constexpr float wavelength = 26.0f;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

const juce::Colour deep { 0xff020507 };
const juce::Colour sheen { 0xff16303a };
const juce::Colour cyan { 0xff38c8dc };
const juce::Colour light { 0xff9aeefa };

float smoothStep (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Ripples start just outside the knob's rim and die away over a few hundred units.
float envelope (float r)
{
    return smoothStep (84.0f, 112.0f, r) * std::exp (-(r - 112.0f) / 150.0f);
}

// The motion block, which both light maps cover: the window screens them over the water there.
constexpr float blockLeft = 288.0f, blockTop = 156.0f, blockRight = 676.0f, blockBottom = 304.0f;

// How far in from the block's border the light stays black, and where it reaches full strength.
constexpr float darkMargin = 6.0f;
constexpr float fadeAcross = 40.0f, fadeDown = 36.0f;

// The light dies away smoothly towards the block's border and is black on it, so the lit block
// blends into the water instead of showing a bright rectangle. A product of two smooth steps keeps
// the corners round and the fade free of kinks.
float blockFade (float x, float y)
{
    const auto across = juce::jmin (x - blockLeft, blockRight - x);
    const auto down = juce::jmin (y - blockTop, blockBottom - y);
    return smoothStep (darkMargin, fadeAcross, across) * smoothStep (darkMargin, fadeDown, down);
}

juce::Colour add (juce::Colour a, juce::Colour b, float amount)
{
    const auto channel = [amount] (juce::uint8 x, juce::uint8 y)
    { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) x + (float) y * amount)); };

    return juce::Colour (channel (a.getRed(), b.getRed()),
        channel (a.getGreen(), b.getGreen()),
        channel (a.getBlue(), b.getBlue()));
}
} // namespace

WaterScene::WaterScene()
{
    // A fixed seed: every run and every resolution sees the same sea.
    juce::Random random (20261216);

    for (int i = 0; i < 18; ++i)
    {
        const auto length = 30.0f + 170.0f * std::pow (random.nextFloat(), 1.3f);
        // Swell running towards the viewer: long crests lying across the picture.
        const auto angle = (random.nextFloat() - 0.5f) * 1.2f;
        const auto k = twoPi / length;
        waves.push_back ({ k * std::sin (angle), k * std::cos (angle) * 1.6f, random.nextFloat() * twoPi, length * 0.008f });
    }
}

WaterScene::Surface WaterScene::ambient (float x, float y) const
{
    Surface s { 0.0f, 0.0f, 0.0f };

    for (auto& w : waves)
    {
        const auto a = w.kx * x + w.ky * y + w.phase;
        s.height += w.amplitude * std::sin (a);
        s.dx += w.amplitude * w.kx * std::cos (a);
        s.dy += w.amplitude * w.ky * std::cos (a);
    }

    return s;
}

float WaterScene::crest (float x, float y) const
{
    // The swell bends the rings a little, so they read as water rather than as drawn circles.
    const auto swell = ambient (x, y);
    auto total = 0.0f;

    for (auto& c : centres)
    {
        const auto distance = std::hypot (x - c[0], y - c[1]);
        const auto r = distance + swell.height * 0.8f;
        const auto wave = 0.5f + 0.5f * std::cos (twoPi * (r - 100.0f) / wavelength);
        // Lit from far behind: the crests' far sides catch more light than their near sides.
        const auto facing = 0.6f + 0.4f * (c[1] - y) / juce::jmax (distance, 1.0f);
        total += envelope (r) * facing * (std::pow (wave, 9.0f) + 0.16f * wave * wave);
    }

    const auto shimmer = 0.75f + 0.25f * std::sin (swell.dx * 9.0f + swell.dy * 5.0f);
    return juce::jlimit (0.0f, 1.0f, total * shimmer);
}

juce::Colour WaterScene::water (float x, float y) const
{
    const auto s = ambient (x, y);

    // Light from far behind the surface: slopes facing the viewer catch a dim sheen.
    const auto facing = juce::jlimit (0.0f, 1.0f, -s.dy * 1.4f + 0.15f - s.dx * s.dx * 0.5f);
    const auto distance = smoothStep (544.0f, 40.0f, y);
    const auto glint = std::pow (facing, 3.0f) * (0.35f + 0.65f * distance);

    auto c = add (deep, sheen, glint * 2.2f + 0.35f * distance * distance);
    return add (c, cyan, crest (x, y) * 0.8f);
}

juce::Colour WaterScene::ringsLight (float x, float y) const
{
    // Troughs map to pure black, so the screen leaves the background untouched there.
    const auto lit = juce::jmax (0.0f, crest (x, y) - 0.04f) / 0.96f;
    return add (juce::Colours::black, light, std::sqrt (lit) * blockFade (x, y));
}

juce::Colour WaterScene::lineLight (float x, float y) const
{
    const auto dx = x - 480.0f;
    const auto core = std::exp (-dx * dx / (2.0f * 2.6f * 2.6f));
    const auto glow = 0.4f * std::exp (-dx * dx / (2.0f * 9.0f * 9.0f));
    const auto ends = smoothStep (158.0f, 184.0f, y) * smoothStep (302.0f, 272.0f, y);
    const auto flicker = 0.9f + 0.1f * std::sin (y * 0.07f + ambient (x, y).height * 0.5f);
    const auto lit = juce::jmax (0.0f, (core + glow) * ends * flicker - 0.02f);
    return add (juce::Colours::black, light, juce::jmin (1.0f, lit) * blockFade (x, y));
}
