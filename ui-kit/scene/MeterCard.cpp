#include "MeterCard.h"

#include "Palette.h"
#include "PixelScale.h"
#include "SceneGeometry.h"

namespace motion
{
namespace
{
    // Canvas positions of the card's parts.
    const juce::Rectangle<float> presenceArea { 334.0f, 337.0f, 292.0f, 5.0f };
    const juce::Rectangle<float> wellArea { 334.0f, 350.0f, 292.0f, 64.0f };
    const juce::Rectangle<float> correlationArea { 334.0f, 444.0f, 292.0f, 16.0f };
    const juce::Rectangle<float> centreTick { 479.5f, 444.0f, 1.0f, 16.0f };
    constexpr float correlationCentre = 480.0f, correlationReach = 146.0f;

    // Open intervals: an element touching the clip only at an edge is not drawn, nor is anything in an empty clip.
    bool overlaps (juce::Rectangle<float> element, juce::Rectangle<float> clip)
    {
        return ! clip.isEmpty()
               && element.getRight() > clip.getX() && element.getX() < clip.getRight()
               && element.getBottom() > clip.getY() && element.getY() < clip.getBottom();
    }

    // The canvas point at the first device pixel an area touches.
    juce::Point<float> firstPixel (juce::Rectangle<int> canvasArea, float s)
    {
        return devicePixels (canvasArea, s).getPosition().toFloat() / s;
    }

    void drawText (juce::Graphics& g, const tindra::TextItem& t)
    {
        g.setColour (t.colour);
        g.setFont (t.font);
        g.drawText (t.text, t.area, t.justification, false);
    }

    // Only the runs that can show inside an area: partial repaints skip the rest.
    void drawTextsWithin (juce::Graphics& g, const tindra::Layout& layout, juce::Rectangle<float> within)
    {
        for (const auto& t : layout.texts)
            if (t.area.getWidth() > 0.0f && t.area.getHeight() > 0.0f && overlaps (t.area, within))
                drawText (g, t);
    }

    MeterCard::LayoutProvider orNothing (MeterCard::LayoutProvider provider)
    {
        if (provider)
            return provider;
        return []
        { return tindra::Layout(); };
    }
} // namespace

const juce::Rectangle<int> MeterCard::presenceStrip { 318, 312, 324, 34 };
const juce::Rectangle<int> MeterCard::correlationStrip { 318, 416, 324, 58 };
const juce::Rectangle<int> MeterCard::scopeBand { 318, 348, 324, 68 };

MeterCard::MeterCard (SceneArt& artToUse, LayoutProvider staticProvider, LayoutProvider liveProvider)
    : art (artToUse)
    , staticLayout (orNothing (std::move (staticProvider)))
    , liveLayout (orNothing (std::move (liveProvider)))
{
    setName ("meter card");
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    setBounds (SceneGeometry::meterCard);
}

MeterCard::~MeterCard() = default;

juce::RectangleList<int> MeterCard::changedAreas (const State& before, const State& after)
{
    juce::RectangleList<int> areas;

    if (after.reference != before.reference)
    {
        areas.add (SceneGeometry::meterCard);
        return areas;
    }

    // Half a design unit of the 292-unit presence bar.
    if (juce::roundToInt (584.0f * after.presence) != juce::roundToInt (584.0f * before.presence))
        areas.add (presenceStrip);

    // The flag, the two-decimal readout, or half a unit of the 146-unit correlation bar.
    if (after.correlationValid != before.correlationValid
        || juce::roundToInt (100.0f * after.correlation) != juce::roundToInt (100.0f * before.correlation)
        || juce::roundToInt (292.0f * after.correlation) != juce::roundToInt (292.0f * before.correlation))
        areas.add (correlationStrip);

    return areas;
}

void MeterCard::setState (const State& n)
{
    const auto areas = changedAreas (state, n);

    if (n.reference != state.reference)
    {
        // The glass and the overlay show the reference state.
        glass = {};
        overlay = {};
        state = n;
        repaint();
        return;
    }

    state = n;
    for (const auto& area : areas)
        repaint (area - getPosition());
}

float MeterCard::traceY (float v)
{
    return v < -1.0f ? 61.0f : 38.0f - 23.0f * juce::jmin (v, 1.0f);
}

void MeterCard::paint (juce::Graphics& g)
{
    const auto s = pixelScale (g);
    if (! glass.isValid() || ! sameScale (s, glassScale))
        buildGlass (s);

    const auto origin = getPosition().toFloat();
    const auto clip = g.getClipBounds().toFloat() + origin;

    // At a fractional scale the card's edge may fall inside a device pixel; the glass starts on that
    // pixel, so it lands pixel for pixel and the live bars drawn over it meet their tracks.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (glass, juce::AffineTransform::scale (1.0f / s).translated (firstPixel (getBounds(), s) - origin));

    // Everything below is placed in canvas coordinates.
    g.addTransform (juce::AffineTransform::translation (-origin));
    const auto& accent = tindra::palette().accent;
    const auto present = state.reference == 2;

    if (present && state.presence > 0.0f && overlaps (presenceArea, clip))
    {
        g.setColour (accent);
        g.fillRoundedRectangle (presenceArea.withWidth (292.0f * juce::jlimit (0.0f, 1.0f, state.presence)), 2.5f);
    }

    if (present && scope.valid && overlaps (wellArea, clip))
    {
        if (! overlay.isValid())
            buildOverlay (s);
        g.drawImageTransformed (overlay, juce::AffineTransform::scale (1.0f / s).translated (firstPixel (wellArea.toNearestInt(), s)));
    }

    if (present && state.correlationValid && overlaps (correlationArea, clip))
    {
        const auto w = correlationReach * juce::jlimit (-1.0f, 1.0f, state.correlation);
        if (std::abs (w) > 0.5f)
        {
            g.setColour (accent.withAlpha (state.correlation >= 0.0f ? 0.95f : 0.45f));
            g.fillRect (juce::jmin (correlationCentre, correlationCentre + w), 448.0f, std::abs (w), 8.0f);
        }

        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.fillRect (centreTick);
    }

    drawTextsWithin (g, liveLayout(), clip);
}

void MeterCard::buildGlass (float s)
{
    glassScale = s;
    overlay = {};
    const auto frame = devicePixels (getBounds(), s);
    glass = juce::Image (juce::Image::RGB, juce::jmax (1, frame.getWidth()), juce::jmax (1, frame.getHeight()), false);

    // Image pixel (0, 0) is the frame's first device pixel; the card's own parts are drawn from its corner.
    const auto first = firstPixel (getBounds(), s);
    juce::Graphics g (glass);
    g.addTransform (juce::AffineTransform::scale (s));
    art.draw (g, first);
    g.addTransform (juce::AffineTransform::translation (getPosition().toFloat() - first));

    const auto& accent = tindra::palette().accent;
    const auto white = [] (float alpha)
    { return juce::Colours::white.withAlpha (alpha); };

    g.setColour (juce::Colour (0xc4040a0e));
    g.fillRoundedRectangle (0.5f, 0.5f, 323.0f, 227.0f, 10.0f);
    g.setGradientFill (juce::ColourGradient (white (0.05f), 0.0f, 0.0f, white (0.0f), 0.0f, 60.0f, false));
    g.fillRoundedRectangle (1.0f, 1.0f, 322.0f, 226.0f, 10.0f);
    g.setColour (accent.withAlpha (0.38f));
    g.drawRoundedRectangle (0.5f, 0.5f, 323.0f, 227.0f, 10.0f, 1.0f);

    g.addTransform (juce::AffineTransform::translation (-getPosition().toFloat()));

    g.setColour (white (0.1f));
    g.fillRoundedRectangle (presenceArea, 2.5f);
    g.fillRoundedRectangle (334.0f, 448.0f, 292.0f, 8.0f, 3.0f);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (wellArea, 5.0f);
    g.setColour (white (0.07f));
    g.drawRoundedRectangle (334.5f, 350.5f, 291.0f, 63.0f, 5.0f, 1.0f);

    const auto present = state.reference == 2;
    if (present)
    {
        g.setColour (white (0.1f));
        g.fillRect (340.0f, 387.5f, 280.0f, 1.0f);
    }

    g.setColour (white (0.22f));
    g.fillRect (334.0f, 479.0f, 292.0f, 1.0f);
    g.setColour (white (0.55f));
    g.fillRect (centreTick);

    if (present)
    {
        g.setColour (accent);
        g.fillRect (342.0f, 357.0f, 10.0f, 2.0f);
        g.setColour (white (0.58f));
        g.fillRect (410.0f, 357.0f, 10.0f, 2.0f);
    }

    for (const auto& t : staticLayout().texts)
        drawText (g, t);
}

void MeterCard::buildOverlay (float s)
{
    if (! glass.isValid() || ! sameScale (s, glassScale))
        buildGlass (s);

    // The well's device pixels within the glass: the overlay lines up with the glass around it.
    const auto well = devicePixels (wellArea.toNearestInt(), s) - devicePixels (getBounds(), s).getPosition();
    const auto first = firstPixel (wellArea.toNearestInt(), s);

    // A copy: the clipped image shares the glass's pixels, and the traces must not land in the glass.
    overlay = glass.getClippedImage (well).createCopy();
    if (! overlay.isValid())
        return;

    juce::Graphics g (overlay);
    g.addTransform (juce::AffineTransform::scale (s));
    g.addTransform (juce::AffineTransform::translation (wellArea.getPosition() - first));

    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRect (39.1f, 13.0f, 1.0f, 50.0f);

    const auto trace = [&g] (const float* mins, const float* maxs, float peak, juce::Colour colour)
    {
        // A silent capture draws flat instead of dividing by its peak.
        const auto n = peak > 1e-5f ? 1.0f / peak : 0.0f;
        g.setColour (colour);

        for (int j = 0; j < 256; ++j)
        {
            const auto x = 6.0f + 1.09375f * (float) j;
            const auto top = traceY (maxs[j] * n), bottom = traceY (mins[j] * n);
            g.fillRect (x, top, 1.09375f, juce::jmax (1.0f, bottom - top));
        }
    };

    trace (scope.referenceMin, scope.referenceMax, scope.referencePeak, juce::Colours::white.withAlpha (0.58f));
    trace (scope.trackMin, scope.trackMax, scope.trackPeak, tindra::palette().accent.withAlpha (0.82f));

    g.addTransform (juce::AffineTransform::translation (-wellArea.getPosition()));
    drawTextsWithin (g, staticLayout(), wellArea);
}
} // namespace motion
