/*
 * Builds the pages for the scene: the whole window, the ring and line tiles at several levels, the
 * logo at several glow steps, and the meter card in six readings. Each page puts one or more
 * canvas excerpts on a sheet and places scene parts in them by canvas coordinates, so a part uses
 * the same rectangle whether its excerpt shows the full canvas or a small piece. Parts are created
 * with their excerpt's art, so the excerpt has to exist first. Levels and readings are set after
 * placing.
 */
#include "CanvasExcerpt.h"
#include "MeterCardSamples.h"
#include "Pages.h"

#include <LogoView.h>
#include <Palette.h>
#include <SceneGeometry.h>
#include <SceneLeaf.h>

namespace
{
// Plain pointers to tiles whose ownership was handed to the excerpt; nothing here may delete them.
struct Tiles
{
    motion::SceneLeaf *left, *line, *right;
};

// Places the left, line and right tiles and gives all three the same rings level, but the line
// level to the middle one alone. Levels are passed on as given, without a range check.
Tiles placeTiles (CanvasExcerpt& excerpt, int rings, int line)
{
    Tiles t;
    t.left = &excerpt.place (std::make_unique<motion::SceneLeaf> (excerpt.art, "rings-l", juce::Rectangle<int> (288, 156, 166, 148), false), { 288, 156, 166, 148 });
    t.line = &excerpt.place (std::make_unique<motion::SceneLeaf> (excerpt.art, "line", SceneGeometry::lineLeaf, true), SceneGeometry::lineLeaf);
    t.right = &excerpt.place (std::make_unique<motion::SceneLeaf> (excerpt.art, "rings-r", juce::Rectangle<int> (510, 156, 166, 148), false), { 510, 156, 166, 148 });

    for (auto* tile : { t.left, t.line, t.right })
        tile->ringsLevel = rings;
    t.line->lineLevel = line;
    return t;
}
} // namespace

namespace pages
{
std::unique_ptr<GallerySheet> sceneWindow (const tindra::Fonts& fonts)
{
    auto sheet = std::make_unique<GallerySheet> (fonts, "scene-window", 960, 616, tindra::palette().canvas);
    // The window's sizes, the fractional ones included: tiles at canvas x 454 and 510 start inside a pixel.
    sheet->scales = { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    // The excerpt is 600 high on a sheet of 616, which leaves the last 16 units for the caption.
    auto& excerpt = sheet->add (std::make_unique<CanvasExcerpt> (juce::Rectangle<int> (0, 0, 960, 600)), { 0, 0, 960, 600 }, "the scene with rings step 4, line step 6, glow step 5 and a present reference");
    placeTiles (excerpt, 4, 6);

    auto& logo = excerpt.place (std::make_unique<motion::LogoView> (excerpt.art, fonts, "Keelmark"), SceneGeometry::logoLeaf);
    logo.glowStep = 5;

    auto& card = excerpt.place (gallerycards::makeCard (excerpt.art, fonts, 2), SceneGeometry::meterCard);
    // The card was made for reference 2 and is fed the same value, which also gives it the sample
    // hit capture.
    gallerycards::feed (card, 2, 0.62f, true, 0.86f);
    return sheet;
}

std::unique_ptr<GallerySheet> sceneTiles (const tindra::Fonts& fonts)
{
    struct Level
    {
        int rings, line;
    };

    const Level levels[] = { { 0, 0 }, { 2, 3 }, { 4, 6 }, { 6, 10 }, { 6, 0 }, { 0, 10 }, { 9, 14 }, { 3, 0 } };

    const auto w = SceneGeometry::motionBlock.getWidth(), h = SceneGeometry::motionBlock.getHeight();
    // Two columns with three gaps of 20 make the width 2 * w + 60; four rows of h + 30 leave space
    // for a caption under each excerpt.
    auto sheet = std::make_unique<GallerySheet> (fonts, "scene-tiles", 2 * w + 60, 4 * (h + 30) + 20, tindra::palette().canvas);
    sheet->scales = { 1.0f, 1.5f, 2.0f };

    for (int i = 0; i < (int) std::size (levels); ++i)
    {
        const auto& level = levels[i];
        // Fills row by row: index 5 lands in column 1, row 2, at x = 40 + w and y = 14 + 2 * (h +
        // 30).
        const juce::Rectangle<int> bounds (20 + (i % 2) * (w + 20), 14 + (i / 2) * (h + 30), w, h);
        // Marks levels above 6 for rings or 10 for the line, here just the 9 and 14 case. The raw
        // numbers still go to the tiles, so the picture shows how they treat them.
        const auto caption = "rings " + juce::String (level.rings) + ", line " + juce::String (level.line) + (level.rings > 6 || level.line > 10 ? " (clamped)" : "");

        auto& excerpt = sheet->add (std::make_unique<CanvasExcerpt> (SceneGeometry::motionBlock), bounds, caption);
        placeTiles (excerpt, level.rings, level.line);
    }

    return sheet;
}

std::unique_ptr<GallerySheet> logoSteps (const tindra::Fonts& fonts)
{
    const auto w = SceneGeometry::logoLeaf.getWidth(), h = SceneGeometry::logoLeaf.getHeight();
    // Three logos with four gaps of 20 around them give 3 * w + 80.
    auto sheet = std::make_unique<GallerySheet> (fonts, "logo", 3 * w + 80, h + 40, tindra::palette().canvas);
    sheet->scales = { 1.0f, 1.5f, 2.0f };

    auto x = 20;
    for (int step : { 0, 4, 8 })
    {
        auto& excerpt = sheet->add (std::make_unique<CanvasExcerpt> (SceneGeometry::logoLeaf), { x, 12, w, h }, "glow step " + juce::String (step));
        auto& logo = excerpt.place (std::make_unique<motion::LogoView> (excerpt.art, fonts, "Keelmark"), SceneGeometry::logoLeaf);
        logo.glowStep = step;
        x += w + 20;
    }

    return sheet;
}

std::unique_ptr<GallerySheet> logoCloseUp (const tindra::Fonts& fonts)
{
    const auto w = SceneGeometry::logoLeaf.getWidth(), h = SceneGeometry::logoLeaf.getHeight();
    auto sheet = std::make_unique<GallerySheet> (fonts, "logo-closeup", w + 40, h + 40, tindra::palette().canvas);
    sheet->scales = { 2.0f, 4.0f };

    auto& excerpt = sheet->add (std::make_unique<CanvasExcerpt> (SceneGeometry::logoLeaf), { 20, 12, w, h }, "glow step 0");
    // The glow step is not set here, so the caption depends on the view starting at step 0.
    excerpt.place (std::make_unique<motion::LogoView> (excerpt.art, fonts, "Keelmark"), SceneGeometry::logoLeaf);
    return sheet;
}

std::unique_ptr<GallerySheet> meterCards (const tindra::Fonts& fonts)
{
    struct Case
    {
        int reference;
        float presence;
        bool valid;
        float correlation;
        const char* caption;
    };

    const Case cases[] = {
        { 0, 0.0f, false, 0.0f, "not connected" },
        { 1, 0.0f, false, 0.0f, "silent" },
        { 2, 0.35f, false, 0.0f, "listening, correlation not yet valid" },
        { 2, 0.8f, true, 0.86f, "listening, correlation +0.86" },
        { 2, 1.3f, true, -0.5f, "presence 1.3 (clamped), correlation -0.50" },
        { 2, 0.5f, true, 0.002f, "correlation 0.002: the tick only" },
    };

    const auto w = SceneGeometry::meterCard.getWidth(), h = SceneGeometry::meterCard.getHeight();
    auto sheet = std::make_unique<GallerySheet> (fonts, "meter-card", 3 * w + 80, 2 * (h + 30) + 20, tindra::palette().canvas);
    sheet->scales = { 1.0f, 1.5f, 2.0f };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // Three cards to a row: index 4 lands in column 1, row 1.
        auto& excerpt = sheet->add (std::make_unique<CanvasExcerpt> (SceneGeometry::meterCard), { 20 + (i % 3) * (w + 20), 12 + (i / 3) * (h + 30), w, h }, c.caption);
        auto& card = excerpt.place (gallerycards::makeCard (excerpt.art, fonts, c.reference), SceneGeometry::meterCard);
        // Readings go in unaltered, the presence of 1.3 included. The first two cases have
        // reference 0 and 1, so their cards get no hit capture.
        gallerycards::feed (card, c.reference, c.presence, c.valid, c.correlation);
    }

    return sheet;
}
} // namespace pages
