// Costs of the animated artwork: cached paints (one image draw each) and the first build of each cache.

#include <EmbeddedResources.h>
#include <LogoView.h>
#include <MeterCard.h>
#include <Palette.h>
#include <SceneGeometry.h>
#include <SceneLeaf.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <memory>

namespace
{
// The static is built on the first call and lives until the process ends, so each Artwork can call
// this while the GUI framework starts just once.
void startFramework()
{
    static juce::ScopedJuceInitialiser_GUI framework;
}

// Loaded on first use and then shared, so later benchmarks in the same run do not load the fonts
// again.
const tindra::Fonts& fonts()
{
    static const tindra::Fonts f = tindra::embeddedFonts();
    return f;
}

tindra::TextItem run (const char* text, bool bold, float size, juce::Rectangle<float> area, juce::Justification j)
{
    return { text, fonts().get (bold, size, 0.1f), area, j, tindra::palette().text, false };
}

// As many runs as the window gives the card, at their places.
tindra::Layout staticTexts()
{
    // These areas are positions on the 960 x 600 canvas, not offsets from the card's corner; the
    // same holds for liveTexts.
    const auto left = juce::Justification::centredLeft, right = juce::Justification::centredRight, centre = juce::Justification::centred;
    tindra::Layout l;
    l.texts = { run ("REFERENCE", true, 11, { 334, 316, 150, 16 }, left), run ("LISTENING", true, 11, { 496, 316, 130, 16 }, right), run ("TRACK", true, 9, { 356, 352, 46, 12 }, left), run ("REFERENCE", true, 9, { 424, 352, 90, 12 }, left), run ("CORRELATION", true, 10.5f, { 334, 424, 140, 14 }, left), run ("-1", false, 9.5f, { 334, 460, 40, 12 }, left), run ("0", false, 9.5f, { 460, 460, 40, 12 }, centre), run ("+1", false, 9.5f, { 586, 460, 40, 12 }, right), run ("SHIFT", true, 9.5f, { 334, 487, 84, 12 }, left), run ("DISTANCE", true, 9.5f, { 416, 487, 136, 12 }, centre), run ("LISTEN", true, 9.5f, { 550, 487, 76, 12 }, right) };
    return l;
}

tindra::Layout liveTexts()
{
    tindra::Layout l;
    l.texts = { run ("+0.86", true, 22, { 474, 418, 152, 26 }, juce::Justification::centredRight), run ("24 SMP", true, 11, { 334, 501, 84, 15 }, juce::Justification::centredLeft), run ("17.2 CM", true, 11, { 416, 501, 136, 15 }, juce::Justification::centred), run ("TRACK", true, 11, { 550, 501, 76, 15 }, juce::Justification::centredRight) };
    return l;
}

// The window's artwork with a present reference, a capture and lit tiles.
struct Artwork
{
    // Puts the artwork in one fixed state, so each benchmark measures the same picture at whatever
    // scale it asks for.
    Artwork()
    {
        startFramework();
        // Two mirrored pairs: the x values 168 and 792 add up to 960, so each pair lies evenly
        // about the canvas centre at 480.
        art.shades = { { 168, 306, 150, 0.42f }, { 792, 306, 150, 0.42f }, { 168, 484, 64, 0.30f }, { 792, 484, 64, 0.30f } };
        logo.setBounds (SceneGeometry::logoLeaf);
        // LogoFirstFrame clears frames[5] to force this step to be made again, so the two numbers
        // must change together.
        logo.glowStep = 5;

        for (auto* tile : { &ringsLeft, &line, &ringsRight })
            tile->ringsLevel = 4;
        // Just the line tile gets a line level; the two ring tiles keep their default.
        // TileFrameCompose passes the same levels as fractions, 4 of 6 and 6 of 10.
        line.lineLevel = 6;

        // Reference number, presence, valid flag and correlation; 0.86 agrees with the "+0.86"
        // that liveTexts shows.
        card.setState ({ 2, 0.6f, true, 0.86f });
        for (int j = 0; j < 256; ++j)
        {
            // A decaying sine: it starts at 0, swings once in about 14 columns, and its envelope
            // falls from 0.8 to about 0.29 at column 40 and nearly nothing at 255.
            const auto v = 0.8f * std::exp (-(float) j / 40.0f) * std::sin ((float) j * 0.45f);
            // Minimum and maximum mirror each other about zero, and track and reference share one
            // shape, so both traces cost the same to draw.
            card.scope.trackMin[j] = card.scope.referenceMin[j] = -std::abs (v);
            card.scope.trackMax[j] = card.scope.referenceMax[j] = std::abs (v);
        }
        // A bound rather than the measured maximum: the largest column is about 0.72, at j = 3.
        card.scope.trackPeak = card.scope.referencePeak = 0.8f;
        card.scope.valid = true;
    }

    // Members are built in declaration order, and each component below is handed this object, so
    // it must stay first.
    SceneArt art;
    motion::SceneLeaf ringsLeft { art, "rings-l", { 288, 156, 166, 148 }, false };
    motion::SceneLeaf line { art, "line", SceneGeometry::lineLeaf, true };
    motion::SceneLeaf ringsRight { art, "rings-r", { 510, 156, 166, 148 }, false };
    motion::LogoView logo { art, fonts(), "Keelmark" };
    motion::MeterCard card { art, staticTexts, liveTexts };
};

// A window-sized target at a display scale, as the framework paints a window.
struct Target
{
    // At 1.5x the image is 1440 x 900 pixels, while the transform below lets components go on
    // drawing in 960 x 600 units.
    explicit Target (float s)
        : image (juce::Image::RGB, juce::roundToInt (960 * s), juce::roundToInt (600 * s), true), g (image)
    {
        g.addTransform (juce::AffineTransform::scale (s));
    }

    // What the framework does for one child: clip to it, move the origin to it, paint.
    void paint (juce::Component& c)
    {
        // Restores clip and origin on return. Without it the offsets would add up from one paint
        // to the next, and later passes would draw somewhere else or nothing at all.
        juce::Graphics::ScopedSaveState state (g);
        // The clip comes before the origin because getBounds is in the parent's coordinates; after
        // the move, a child at x 288 would be clipped at 576.
        g.reduceClipRegion (c.getBounds());
        g.setOrigin (c.getPosition());
        c.paint (g);
    }

    // Must be declared before g, which is built from it.
    juce::Image image;
    juce::Graphics g;
};

// Benchmark arguments are whole numbers, so 1.5x travels as 3: 3 / 2.0f = 1.5.
float scaleOf (const benchmark::State& state)
{
    return (float) state.range (0) / 2.0f;
}

//==============================================================================
void SceneBandCachedPaint (benchmark::State& state)
{
    Artwork a;
    Target t (scaleOf (state));
    // One untimed draw fills the cache for this scale, so the loop measures the cached path alone.
    // The other cached paints warm up the same way.
    a.art.draw (t.g, {});
    for (auto _ : state)
        a.art.draw (t.g, {});
}

void TileCachedPaint (benchmark::State& state)
{
    Artwork a;
    Target t (scaleOf (state));
    motion::SceneLeaf* tiles[] = { &a.ringsLeft, &a.line, &a.ringsRight };
    // The second argument is used as an index without a check, so a registration may pass 0, 1 or
    // 2 and nothing else.
    auto& tile = *tiles[state.range (1)];
    t.paint (tile);
    for (auto _ : state)
        t.paint (tile);
    state.SetLabel (tile.getName().toStdString());
}

void LogoCachedPaint (benchmark::State& state)
{
    Artwork a;
    Target t (scaleOf (state));
    t.paint (a.logo);
    for (auto _ : state)
        t.paint (a.logo);
}

void CardCachedPaint (benchmark::State& state)
{
    Artwork a;
    Target t (scaleOf (state));
    t.paint (a.card);
    for (auto _ : state)
        t.paint (a.card);
}

// One tick that repaints all three groups: the three tiles, the logo and the card.
void AnimatedFrameCached (benchmark::State& state)
{
    Artwork a;
    Target t (scaleOf (state));
    juce::Component* all[] = { &a.ringsLeft, &a.line, &a.ringsRight, &a.logo, &a.card };
    for (auto* c : all)
        t.paint (*c);

    for (auto _ : state)
        for (auto* c : all)
            t.paint (*c);
}

//==============================================================================
void ShadedBackgroundBuild (benchmark::State& state)
{
    Artwork a;
    const auto s = scaleOf (state);
    // Makes the unshaded image ahead of the timing; the loop then clears and rebuilds the shaded
    // one alone.
    a.art.imageFor (s);
    for (auto _ : state)
    {
        a.art.shaded = {};
        benchmark::DoNotOptimize (a.art.shadedFor (s));
    }
}

void TileFrameCompose (benchmark::State& state)
{
    Artwork a;
    const auto s = scaleOf (state);
    motion::SceneLeaf* tiles[] = { &a.ringsLeft, &a.line, &a.ringsRight };
    auto& tile = *tiles[state.range (1)];
    tile.compose (s, 1.0f, 1.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (tile.compose (s, 4.0f / 6.0f, 0.6f));
    state.SetLabel (tile.getName().toStdString() + ", one of 77 frames");
}

void LogoBuild (benchmark::State& state)
{
    Artwork a;
    const auto s = scaleOf (state);
    // Calls the build directly, so no drawing to a target is counted, unlike LogoFirstFrame.
    for (auto _ : state)
        a.logo.build (s);
}

void LogoFirstFrame (benchmark::State& state)
{
    Artwork a;
    Target t (scaleOf (state));
    t.paint (a.logo);
    for (auto _ : state)
    {
        // Drops the one frame the current glow step shows. What the untimed paint built besides it
        // stays, so each pass costs one frame and one draw.
        a.logo.frames[5] = {};
        t.paint (a.logo);
    }
}

void CardGlassBuild (benchmark::State& state)
{
    Artwork a;
    const auto s = scaleOf (state);
    for (auto _ : state)
        a.card.buildGlass (s);
}

void CardOverlayBuild (benchmark::State& state)
{
    Artwork a;
    const auto s = scaleOf (state);
    // The glass is built once outside the loop, so its cost, measured by CardGlassBuild, stays out
    // of the overlay's.
    a.card.buildGlass (s);
    for (auto _ : state)
        a.card.buildOverlay (s);
}
} // namespace

// Arguments: the display scale in halves (2 is 1x, 4 is 2x), and for tiles which tile.
BENCHMARK (SceneBandCachedPaint)->Arg (2)->Arg (4)->Unit (benchmark::kMicrosecond);
// ArgsProduct pairs each scale with each tile, 2 x 3 = 6 runs.
BENCHMARK (TileCachedPaint)->ArgsProduct ({ { 2, 4 }, { 0, 1, 2 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (LogoCachedPaint)->Arg (2)->Arg (4)->Unit (benchmark::kMicrosecond);
BENCHMARK (CardCachedPaint)->Arg (2)->Arg (4)->Unit (benchmark::kMicrosecond);
BENCHMARK (AnimatedFrameCached)->Arg (2)->Arg (3)->Arg (4)->Unit (benchmark::kMicrosecond);
BENCHMARK (ShadedBackgroundBuild)->Arg (2)->Arg (3)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (TileFrameCompose)->ArgsProduct ({ { 2, 4 }, { 0, 1, 2 } })->Unit (benchmark::kMillisecond);
BENCHMARK (LogoBuild)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (LogoFirstFrame)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (CardGlassBuild)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (CardOverlayBuild)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);
