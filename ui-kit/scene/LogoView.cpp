/*
 * Paints a logo over a piece of the scene from images cached at device resolution. build() renders
 * the darkened background, the blurred glow and the lettering once per scale, and paint() combines
 * them into one finished frame for a glow step the first time that step is shown. Later paints of
 * the same step just copy that frame. Shapes are kept in logo units, logoOffset() moves them into
 * component coordinates, and a scale transform takes them to pixels.
 */
#include "LogoView.h"

#include "Palette.h"
#include "PixelScale.h"

#include <cmath>

namespace motion
{
namespace
{
    // The maker's name in stencil capitals, one closed outline per letter, in logo units. The O is a
    // whole ring drawn as one outline: the outer edge clockwise, then in and round the counter the other
    // way along a cut of no width, which the non-zero fill leaves invisible.
    const char* const wordmarkPath =
        "M 76.52 9.38 C 86.46 9.38 94.52 16.37 94.52 25.00 C 94.52 33.63 86.46 40.62 76.52 40.62 C 66.58 40.62 58.52 33.63 58.52 25.00 C 58.52 16.37 66.58 9.38 76.52 9.38 L 76.52 14.38 C 69.56 14.38 63.92 19.13 63.92 25.00 C 63.92 30.87 69.56 35.62 76.52 35.62 C 83.48 35.62 89.12 30.87 89.12 25.00 C 89.12 19.13 83.48 14.38 76.52 14.38 Z "
        "M 107.13 40.62 L 107.13 9.38 L 121.13 9.38 C 126.13 9.38 130.19 13.44 130.19 18.44 C 130.19 21.68 128.46 24.67 125.66 26.29 L 135.13 40.62 L 129.13 40.62 L 120.46 27.50 L 114.13 27.50 L 114.13 22.50 L 121.13 22.50 C 123.37 22.50 125.19 20.68 125.19 18.44 C 125.19 16.20 123.37 14.38 121.13 14.38 L 112.13 14.38 L 112.13 40.62 Z "
        "M 147.74 9.38 L 154.14 9.38 L 163.74 32.81 L 173.34 9.38 L 179.74 9.38 L 166.94 40.62 L 160.54 40.62 Z "
        "M 192.35 40.62 L 205.15 9.38 L 211.55 9.38 L 224.35 40.62 L 217.95 40.62 L 214.62 32.50 L 212.78 28.00 L 208.35 17.19 L 203.92 28.00 L 210.78 28.00 L 212.62 32.50 L 202.08 32.50 L 198.75 40.62 Z "
        "M 236.96 40.62 L 236.96 9.38 L 243.56 9.38 L 259.96 33.32 L 259.96 9.38 L 264.96 9.38 L 264.96 40.62 L 258.36 40.62 L 241.96 16.68 L 241.96 40.62 Z "
        "M 277.57 9.38 L 301.57 9.38 L 301.57 14.38 L 282.57 14.38 L 282.57 22.50 L 299.07 22.50 L 299.07 27.50 L 282.57 27.50 L 282.57 35.62 L 301.57 35.62 L 301.57 40.62 L 277.57 40.62 Z";

    // Logo units have their origin at this canvas point.
    const juce::Point<float> logoOrigin { 300.0f, 52.0f };

    // The four corners of a stroke, in logo units: one long edge runs from -> to, the other
    // returns backFrom -> backTo. The distance between the edges at each end sets the taper.
    struct MarkEnds
    {
        juce::Point<float> from, to, backFrom, backTo;
        float alpha;
    };

    // The first two strokes widen from 0.8 to about 1.4 units and meet near x = 160.6, where the
    // third takes over at 2.4 and narrows to 0.8. Order matters: drawLetters() gives the last
    // entry a lighter colour.
    const MarkEnds markEnds[] = {
        { { 56.51f, 45.80f }, { 160.58f, 49.70f }, { 160.63f, 48.30f }, { 56.54f, 45.00f }, 0.66f },
        { { 56.54f, 53.00f }, { 160.63f, 49.70f }, { 160.58f, 48.30f }, { 56.51f, 52.20f }, 0.66f },
        { { 160.60f, 50.20f }, { 303.57f, 49.40f }, { 303.57f, 48.60f }, { 160.60f, 47.80f }, 1.0f },
    };

    float twoDecimals (float v)
    {
        return std::round (v * 100.0f) / 100.0f;
    }

    // A tapered stroke: each long edge as 25 evenly spaced points with two decimals.
    juce::Path taperedMark (const MarkEnds& ends)
    {
        // 25 points make 24 intervals, so t reaches exactly 0 and 1. The second point of the first
        // mark is 56.51 + 104.07 / 24 = 60.846, stored as 60.85.
        constexpr int points = 25;
        juce::Path path;

        auto started = false;
        // The flag is shared by both calls, so the second edge continues the first one's subpath:
        // the line from to to backFrom forms one end of the stroke, and closing the path forms the
        // other.
        const auto addEdge = [&path, &started] (juce::Point<float> a, juce::Point<float> b)
        {
            for (int i = 0; i < points; ++i)
            {
                const auto t = (float) i / (float) (points - 1);
                const auto p = a + (b - a) * t;
                const juce::Point<float> q { twoDecimals (p.x), twoDecimals (p.y) };

                if (started)
                    path.lineTo (q);
                else
                    path.startNewSubPath (q);
                started = true;
            }
        };

        addEdge (ends.from, ends.to);
        addEdge (ends.backFrom, ends.backTo);
        path.closeSubPath();
        return path;
    }

    void drawTexts (juce::Graphics& g, const tindra::Layout& layout)
    {
        for (const auto& t : layout.texts)
        {
            g.setColour (t.colour);
            g.setFont (t.font);
            g.drawText (t.text, t.area, t.justification, false);
        }
    }
} // namespace

// The scene art and fonts are held by reference and must outlive the view. Being opaque obliges
// paint() to cover the whole component, which the RGB background in each frame does.
LogoView::LogoView (SceneArt& artToUse, const tindra::Fonts& fontsToUse, juce::String titleToShow)
    : art (artToUse)
    , fonts (fontsToUse)
    , title (std::move (titleToShow))
    , wordmark (juce::Drawable::parseSVGPath (wordmarkPath))
{
    for (const auto& ends : markEnds)
        marks.push_back ({ taperedMark (ends), ends.alpha });

    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

LogoView::~LogoView() = default;

// Step 4 gives (0.85 + 0.15) * 0.4 = 0.40. The divisor 8 is glowSteps - 1 written out, so the two
// must change together.
float LogoView::glowOpacity (int step)
{
    const auto k = juce::jlimit (0, glowSteps - 1, step);
    return juce::jlimit (0.0f, 1.0f, (0.85f + 0.3f * (float) k / 8.0f) * 0.4f);
}

// Whole-number division by six with a floor of two cells: 600 pixels give 100 cells, 18 give 3,
// and 17 or fewer give 2, so the small image never has a zero side.
juce::Point<int> LogoView::glowCells (int width, int height)
{
    const auto side = [] (int n)
    { return n / 6 < 3 ? 2 : n / 6; };
    return { side (width), side (height) };
}

// Treats the component's position as canvas coordinates: at (250, 40) the logo's origin lands at
// (50, 12) inside the component.
juce::Point<float> LogoView::logoOffset() const
{
    return logoOrigin - getPosition().toFloat();
}

juce::Path LogoView::silhouette() const
{
    auto path = wordmark;
    for (const auto& mark : marks)
        path.addPath (mark.path);
    return path;
}

void LogoView::paint (juce::Graphics& g)
{
    const auto s = pixelScale (g);
    // builtScale starts at -1, so the first paint builds the images.
    if (! sameScale (s, builtScale))
        build (s);

    // The clamped step picks both the frame and its glow, so an out-of-range step never reads past the cache.
    const auto k = juce::jlimit (0, glowSteps - 1, glowStep);
    auto& frame = frames[(size_t) k];

    if (! frame.isValid())
    {
        // A deep copy: assigning the image would share its pixels and draw this step's glow into the background.
        frame = base.createCopy();
        juce::Graphics fg (frame);
        // The opacity applies to the glow image alone and must return to 1 before the letters, or
        // they would fade with the glow.
        fg.setOpacity (glowOpacity (k));
        fg.drawImageAt (glow, 0, 0);
        fg.setOpacity (1.0f);
        fg.drawImageAt (letters, 0, 0);
        // The images above are already in device pixels, so the scale is added after them; the
        // title is laid out in component units and needs it.
        fg.addTransform (juce::AffineTransform::scale (s));
        drawTexts (fg, layout());
    }

    // The frame was drawn s times larger, so shrinking it by 1 / s cancels the context's scale and
    // pixels map one to one; smoother resampling would gain nothing.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (frame, juce::AffineTransform::scale (1.0f / s));
}

// Position and size are baked into these images as well, while paint() compares the scale alone,
// so a change of bounds calls for another build.
void LogoView::build (float s)
{
    builtScale = s;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto pw = pixels (w, s), ph = pixels (h, s);

    // The image starts uncleared, so the scene art has to fill all of it.
    base = juce::Image (juce::Image::RGB, pw, ph, false);
    {
        juce::Graphics g (base);
        g.addTransform (juce::AffineTransform::scale (s));
        art.draw (g, getPosition().toFloat());

        // An oval vignette: the unit disc stretched over the component.
        juce::ColourGradient vignette (juce::Colours::black.withAlpha (0.7f), {}, juce::Colours::black.withAlpha (0.0f), { 1.0f, 0.0f }, true);
        vignette.addColour (0.62, juce::Colours::black.withAlpha (0.48f));
        // Transforms added later apply first: the unit disc is stretched to the oval, then scaled
        // to pixels. For a 400 x 100 component the oval is centred at (200, 48) with radii 198 and
        // 48.
        g.addTransform (juce::AffineTransform::scale (w / 2.0f - 2.0f, h / 2.0f - 2.0f).translated (w / 2.0f, h / 2.0f - 2.0f));
        g.setGradientFill (vignette);
        g.fillEllipse (-1.0f, -1.0f, 2.0f, 2.0f);
    }

    const auto offset = logoOffset();
    glow = silhouetteGlow (s, offset, pw, ph);
    // Finished frames contain the old background and glow, so they are dropped and composed again
    // on demand.
    frames.fill ({});

    // Cleared to transparent, so the glow and background show around the letters.
    letters = juce::Image (juce::Image::ARGB, pw, ph, true);
    juce::Graphics g (letters);
    g.addTransform (juce::AffineTransform::scale (s));
    drawLetters (g, offset);
}

juce::Image LogoView::silhouetteGlow (float s, juce::Point<float> offset, int width, int height) const
{
    const auto cells = glowCells (width, height);
    juce::Image small (juce::Image::ARGB, cells.x, cells.y, true);
    {
        juce::Graphics g (small);
        // One cell stands for six device pixels, hence a sixth of the physical scale.
        g.addTransform (juce::AffineTransform::scale (s / 6.0f));

        const auto shape = silhouette();
        const auto move = juce::AffineTransform::translation (offset);
        const auto& accent = tindra::palette().accent;

        g.setColour (accent);
        g.fillPath (shape, move);

        juce::Path outline;
        // The stroke is centred on the outline, so its 4 units reach 2 beyond the shape and give
        // the glow a half-strength fringe.
        juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, shape, {}, 1.0f);
        g.setColour (accent.withAlpha (0.5f));
        g.fillPath (outline, move);
    }

    // Upscaling the small image is the blur.
    return small.rescaled (width, height, juce::Graphics::highResamplingQuality);
}

void LogoView::drawLetters (juce::Graphics& g, juce::Point<float> offset) const
{
    const auto t = juce::AffineTransform::translation (offset);
    const juce::PathStrokeType edge (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // Fills and strokes with whatever colour or gradient is current; the 1-unit stroke thickens
    // the letters by half a unit on each side.
    const auto pass = [&] (juce::AffineTransform transform)
    {
        g.fillPath (wordmark, transform);
        g.strokePath (wordmark, edge, transform);
    };

    // Back to front: a shadow well down and right, a dark edge closer in, a white highlight up and
    // left, then the face. Each pass covers most of the one before and leaves a sliver showing, so
    // the order creates the relief.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    pass (t.translated (1.2f, 2.2f));
    g.setColour (juce::Colour (0xff1d4a55));
    pass (t.translated (0.5f, 0.8f));
    g.setColour (juce::Colours::white);
    pass (t.translated (-0.35f, -0.45f));
    // The gradient is set in the context's coordinates and does not follow the path's transform,
    // so the offset is added by hand. Its 10 to 40 span nearly matches the letters' height, 9.38
    // to 40.62.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff8fdfe), { 0.0f, offset.y + 10.0f }, juce::Colour (0xffc4e2e8), { 0.0f, offset.y + 40.0f }, false));
    pass (t);

    const auto& accent = tindra::palette().accent;
    for (size_t i = 0; i < marks.size(); ++i)
    {
        const auto colour = i + 1 == marks.size() ? accent.interpolatedWith (juce::Colours::white, 0.35f) : accent;
        g.setColour (colour.withAlpha (marks[i].alpha));
        g.fillPath (marks[i].path, t);
    }
}

// Canvas positions minus the component's own give local coordinates. paint() draws the title from
// here, so the reported text matches what is shown; its area is centred on canvas x = 344 + 136 =
// 480.
tindra::Layout LogoView::layout() const
{
    const auto x = (float) getX(), y = (float) getY();

    tindra::Layout l;
    l.texts.push_back ({ title.toUpperCase(), fonts.get (true, 12.0f, 0.18f), { 344.0f - x, 127.0f - y, 272.0f, 16.0f }, juce::Justification::centred, tindra::palette().text.withAlpha (0.74f), true });

    // The margin leaves room around the artwork for the letters' stroke and highlight. In canvas
    // terms the box runs from about (355.0, 59.9) to (605.1, 106.5).
    auto box = silhouette().getBounds().expanded (1.5f).translated (logoOrigin.x - x, logoOrigin.y - y);
    l.shapes.push_back ({ box.withSize (juce::jmax (0.0f, box.getWidth()), juce::jmax (0.0f, box.getHeight())), 0 });
    return l;
}
} // namespace motion
