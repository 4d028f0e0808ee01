/*
 * Paints a knob in two parts: a cached picture of what stays still, and live strokes for what
 * depends on value and state. draw first lets ensureCache rebuild the images if needed, copies the
 * base to the screen, then adds arc, pointer and rim. The graphite finish keeps its sheen in a
 * second image that goes over the pointer; the other finishes have it baked into the base.
 * KnobGeometry supplies the measures for both parts, and the live parts use the pixel-snapped
 * centre of the base image, so that they line up with it.
 */
#include "KnobPainter.h"

#include "Inks.h"

#include <algorithm>
#include <cmath>

namespace tindrakit
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // Angle 0 points straight up and grows clockwise, because y runs downward: a quarter turn of
    // pi / 2 lands at c.x + radius. This matches the angles addCentredArc takes, so ticks,
    // pointers and arcs share one scale.
    juce::Point<float> polar (juce::Point<float> c, float angle, float radius)
    {
        return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
    }

    juce::Path arc (juce::Point<float> c, float radius, float from, float to)
    {
        juce::Path p;
        p.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
        return p;
    }

    // A path rather than a plain line, so that stroke can give the pointer rounded ends.
    juce::Path line (juce::Point<float> from, juce::Point<float> to)
    {
        juce::Path p;
        p.startNewSubPath (from);
        p.lineTo (to);
        return p;
    }

    juce::Rectangle<float> circle (juce::Point<float> c, float radius)
    {
        return { c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius };
    }

    // The default rounded caps reach half the width past both ends of a path; callers that need a
    // stroke to stop exactly at its angle pass butt.
    void stroke (juce::Graphics& g, const juce::Path& path, float width, juce::PathStrokeType::EndCapStyle caps = juce::PathStrokeType::rounded, juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::curved)
    {
        g.strokePath (path, juce::PathStrokeType (width, joints, caps));
    }

    // The line straddles the radius by half its thickness. Callers therefore pass radius - 0.5
    // with a thickness of 1 to keep the line just inside an edge.
    void outline (juce::Graphics& g, juce::Point<float> c, float radius, float thickness)
    {
        g.drawEllipse (circle (c, radius), thickness);
    }

    juce::ColourGradient linear (juce::Colour from, juce::Point<float> p1, juce::Colour to, juce::Point<float> p2)
    {
        return { from, p1, to, p2, false };
    }

    // p1 is the centre, and the distance from p1 to p2 is the radius at which the second colour is
    // reached.
    juce::ColourGradient radial (juce::Colour from, juce::Point<float> p1, juce::Colour to, juce::Point<float> p2)
    {
        return { from, p1, to, p2, true };
    }

    juce::Colour white (float alpha) { return juce::Colours::white.withAlpha (alpha); }
    juce::Colour black (float alpha) { return juce::Colours::black.withAlpha (alpha); }

    /** A soft round shadow: solid out to rho - 0.35 sigma, gone at rho + sigma, dropped by k sigma. */
    void shadow (juce::Graphics& g, juce::Point<float> c, float rho, float sigma, float k, float alpha)
    {
        const juce::Point<float> centre (c.x, c.y + k * sigma);
        const auto outer = rho + sigma;
        auto gradient = radial (black (alpha), centre, black (0.0f), { centre.x + outer, centre.y });
        // Turns the end of the solid part into a fraction of the outer radius: rho 50 and sigma 10
        // give 46.5 / 60 = 0.775. The clamp keeps this stop in front of the transparent one at 1.
        gradient.addColour (juce::jlimit (0.0, 0.99, (double) ((rho - 0.35f * sigma) / outer)), black (alpha));
        g.setGradientFill (gradient);
        g.fillEllipse (circle (centre, outer));
    }

    /** The eleven tick marks along the travel; i = 0, 5 and 10 are the major ones. */
    template <typename Tick>
    void ticks (float startAngle, float endAngle, Tick&& tick)
    {
        for (int i = 0; i <= 10; ++i)
            tick (startAngle + ((float) i / 10.0f) * (endAngle - startAngle), i % 5 == 0);
    }

    struct GraphiteCap
    {
        float edgeWidth, capRadius;
    };

    // paintBase and paintSheen both take the cap's size from here, so that the light fits the cap
    // in the other image. A faceRadius of 62 gives an edge of 4.65 and a capRadius of 56.11.
    GraphiteCap graphiteCap (float faceRadius)
    {
        const auto lw = std::max (0.075f * faceRadius, 1.0f);
        return { lw, faceRadius - lw - std::max (0.02f * faceRadius, 0.5f) };
    }
} // namespace

KnobPainter::KnobPainter (Finish finishToUse, KnobSize sizeToUse, juce::Colour accentToUse)
    : finish (finishToUse)
    , size (sizeToUse)
    , accent (accentToUse)
{
}

// Pearl has a pale face and needs near-black ink. Window keeps the light ink although its disc is
// pale too, because knobLayout sizes its number to the dark inner window.
juce::Colour KnobPainter::insideInk() const
{
    return finish == Finish::pearl ? juce::Colour (0xff1d1f24) : inks().light;
}

// Clamps to the travel: 0.5 gives the angle midway, 1.2 gives endAngle, and a value that is not
// finite rests at startAngle. drawArc and drawPointer both go through here, so they cannot
// disagree.
float KnobPainter::valueAngle (float proportion) const
{
    // jlimit passes NaN through, and a NaN angle would reach the arc and pointer paths.
    const auto p = std::isfinite (proportion) ? juce::jlimit (0.0f, 1.0f, proportion) : 0.0f;
    return startAngle + p * (endAngle - startAngle);
}

void KnobPainter::draw (juce::Graphics& g, juce::Point<float> centre, float diameter, float proportion, const State& state)
{
    // The floor keeps the divisions by scale finite and stops the cached images from shrinking to
    // nothing.
    const auto scale = std::max (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto geometry = KnobGeometry::make (finish, diameter, size);
    // Must come before the origin is computed, since a rebuild sets baseSize and sheenSize.
    ensureCache (geometry, scale);

    // Whole physical pixels, so that one image pixel lands on one device pixel.
    const auto snap = [scale] (juce::Point<float> p)
    { return juce::Point<float> (std::round (p.x * scale) / scale, std::round (p.y * scale) / scale); };
    // The images hold physical pixels, so they are scaled back by 1 / scale to logical units
    // before being moved into place.
    const auto blit = [&] (const juce::Image& image, juce::Point<float> origin)
    { g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (origin)); };

    const auto origin = snap (centre - juce::Point<float> (baseSize, baseSize) / 2.0f);
    // Taken back from the snapped origin instead of using centre, so that arc and pointer shift
    // together with the image. At scale 2 an origin of 10.3 snaps to 10.5, and c moves by the same
    // 0.2.
    const auto c = origin + juce::Point<float> (baseSize, baseSize) / 2.0f;
    const auto opacity = state.disabled ? 0.45f : 1.0f;

    // Fades the images of a disabled knob. Arc and pointer are drawn at full opacity and show the
    // state through the muted ink instead.
    g.setOpacity (opacity);
    blit (base, origin);
    g.setOpacity (1.0f);

    drawArc (g, c, geometry, proportion, state);
    drawPointer (g, c, geometry, proportion, state);

    // Valid for graphite alone; ensureCache leaves it empty for the other finishes.
    if (sheen.isValid())
    {
        g.setOpacity (opacity);
        // Snapped on its own, because its side differs from that of the base and its corner may
        // fall between pixels.
        blit (sheen, snap (c - juce::Point<float> (sheenSize, sheenSize) / 2.0f));
        g.setOpacity (1.0f);
    }

    // Last, so that the hover, focus and learning rings lie on top of the dial and its sheen.
    drawRim (g, c, geometry, state);
}

// Rebuilds the images when scale, diameter or finish has changed. Proportion, state and accent
// play no part in the cached pictures, so turning or pressing a knob costs no rebuild. Anything
// that paintBase or paintSheen comes to depend on must join the test below, or the old picture
// stays on screen.
void KnobPainter::ensureCache (const KnobGeometry& geometry, float scale)
{
    if (std::abs (scale - cachedScale) <= 0.001f && geometry.diameter == cachedDiameter && finish == cachedFinish && base.isValid())
        return;

    cachedScale = scale;
    cachedDiameter = geometry.diameter;
    cachedFinish = finish;

    const auto makeImage = [scale] (float side)
    {
        // Rounded up so that the last partial pixel is not cut off, with at least 4 pixels a side,
        // so the image is never empty.
        const auto pixels = std::max (4, (int) std::ceil (side * scale));
        return juce::Image (juce::Image::ARGB, pixels, pixels, true);
    };

    // Room for the dial plus the shadow spread and 4 spare units on either side. A large graphite
    // dial of 160 with a spread of 10 gives 188 units, or 376 pixels at scale 2.
    baseSize = std::ceil (2.0f * (geometry.shadowSpread + 4.0f) + geometry.diameter);
    base = makeImage (baseSize);
    {
        juce::Graphics g (base);
        // Lets the paint methods work in logical units whatever the resolution of the image.
        g.addTransform (juce::AffineTransform::scale (scale));
        const juce::Point<float> c (baseSize / 2.0f, baseSize / 2.0f);
        paintBase (g, c, geometry);
        if (finish != Finish::graphite)
            paintSheen (g, c, geometry);
    }

    // Cleared on each rebuild, because draw takes a valid sheen as the sign to paint it; a
    // leftover would end up over another finish.
    sheen = {};
    if (finish == Finish::graphite)
    {
        // The light stays put while the pointer turns under it, so it is drawn after the pointer.
        sheenSize = std::ceil (2.0f * geometry.faceRadius + 4.0f);
        sheen = makeImage (sheenSize);
        juce::Graphics g (sheen);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintSheen (g, { sheenSize / 2.0f, sheenSize / 2.0f }, geometry);
    }
}

// Paints the parts that neither value nor state changes, from back to front: each shadow goes down
// before the disc that covers its middle, leaving just the soft border in view.
void KnobPainter::paintBase (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geo)
{
    const auto F = geo.faceRadius;
    const auto sigma = geo.shadowSpread;
    const auto A = geo.arcRadius;
    const auto d = geo.diameter;
    const auto small = size == KnobSize::small;
    const auto& ink = inks();
    const auto fullTrack = [&]
    { return arc (c, A, startAngle, endAngle); };

    // A wide dark stroke under a narrow light one reads as a groove. With a trackWidth of 3.2 the
    // dark one is 4.2 wide and the light one 1.44.
    const auto glassTrack = [&]
    {
        const auto track = fullTrack();
        g.setColour (black (0.26f));
        stroke (g, track, geo.trackWidth + 1.0f);
        g.setColour (white (0.3f));
        stroke (g, track, std::max (0.45f * geo.trackWidth, 1.0f));
    };

    switch (finish)
    {
        case Finish::graphite:
        {
            const auto ringOuter = A + geo.trackWidth / 2.0f;
            shadow (g, c, ringOuter, sigma / 2.0f, 0.0f, 0.35f);
            g.setColour (ink.deep);
            // The dark bed runs 0.06 radians past both ends of the travel, so the lighter track on
            // top, cut off with butt caps, is framed at its ends as well.
            stroke (g, arc (c, A, startAngle - 0.06f, endAngle + 0.06f), geo.trackWidth);
            g.setColour (white (0.085f));
            stroke (g, arc (c, A, startAngle, endAngle), geo.arcWidth, juce::PathStrokeType::butt);
            g.setColour (white (0.1f));
            // With pi at the bottom, 0.55 pi to 1.45 pi covers the lower part of the ring, from 99
            // to 261 degrees, and catches light on its inner edge.
            stroke (g, arc (c, ringOuter - 0.5f, 0.55f * pi, 1.45f * pi), 1.0f, juce::PathStrokeType::butt, juce::PathStrokeType::mitered);
            g.setColour (white (0.045f));
            stroke (g, arc (c, ringOuter + 0.5f, startAngle - 0.06f, endAngle + 0.06f), 1.0f, juce::PathStrokeType::butt, juce::PathStrokeType::mitered);

            shadow (g, c, F, sigma, 0.35f, 0.62f);
            g.setGradientFill (linear (juce::Colour (0xff34363c), { c.x - 0.55f * F, c.y - F }, juce::Colour (0xff111215), { c.x + 0.45f * F, c.y + F }));
            g.fillEllipse (circle (c, F));

            const auto cap = graphiteCap (F);
            g.setColour (black (0.35f));
            // Centred half its width inside the face, so the band fills exactly the space from F -
            // edgeWidth to F.
            outline (g, c, F - cap.edgeWidth / 2.0f, cap.edgeWidth);

            if (! small)
            {
                // Only the odd lines carry light; the even ones are fully transparent and not drawn.
                const auto n = juce::jlimit (36, 120, (int) (1.4f * F));
                g.setColour (white (0.05f));
                // The count follows the radius: F = 62 gives n = 86 and so 43 lines, each confined
                // to the edge band.
                for (int i = 1; i < n; i += 2)
                {
                    const auto a = 2.0f * pi * (float) i / (float) n;
                    g.drawLine ({ polar (c, a, F - cap.edgeWidth), polar (c, a, F - 0.5f) }, 0.6f);
                }
            }

            const auto capR = cap.capRadius;
            g.setGradientFill (linear (juce::Colour (0xff2e3035), { c.x, c.y - capR }, juce::Colour (0xff17181b), { c.x, c.y + capR }));
            g.fillEllipse (circle (c, capR));

            if (! small && capR > 1.5f)
            {
                // A fixed seed: the same rings on every rebuild.
                juce::Random random (7);
                for (auto rho = 1.5f; rho < capR; rho += 0.75f)
                {
                    // Gives a faint alpha from 0.012 up to 0.032. Each ring takes two numbers from
                    // the generator, alpha first and then colour, and changing that order changes
                    // the pattern.
                    const auto alpha = random.nextFloat() * 0.02f + 0.012f;
                    g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
                    outline (g, c, rho, 0.5f);
                }
            }
            break;
        }

        case Finish::pill:
            g.setColour (white (0.09f));
            stroke (g, arc (c, A, startAngle, endAngle), geo.trackWidth);
            shadow (g, c, F, sigma, 0.45f, 0.55f);
            g.setGradientFill (linear (juce::Colour (0xff27282d), { c.x, c.y - F }, juce::Colour (0xff18191c), { c.x, c.y + F }));
            g.fillEllipse (circle (c, F));
            g.setGradientFill (radial (white (0.045f), { c.x - 0.35f * F, c.y - 0.45f * F }, white (0.0f), { c.x + 0.6f * F, c.y + 0.7f * F }));
            g.fillEllipse (circle (c, F));
            break;

        case Finish::outline:
            // The face is translucent, darkest in the middle, so the background shows through.
            // There is no shadow call, as the geometry leaves shadowSpread at 0 for this finish.
            g.setGradientFill (radial (black (0.5f), c, black (0.3f), { c.x, c.y + F }));
            g.fillEllipse (circle (c, F));
            g.setColour (white (0.2f));
            stroke (g, arc (c, A, startAngle, endAngle), geo.trackWidth);

            if (! small)
                ticks (startAngle, endAngle, [&] (float angle, bool major)
                    {
                            // The ticks hang inward from just inside the arc. Large at 160: they
                            // start at radius 69.4, major ones 5.6 long and minor ones 3.2.
                            const auto from = A - geo.arcWidth - 2.0f;
                            g.setColour (white (major ? 0.42f : 0.22f));
                            g.drawLine ({ polar (c, angle, from), polar (c, angle, from - (major ? 0.035f : 0.02f) * d) }, 1.0f); });
            break;

        case Finish::glass:
            glassTrack();
            shadow (g, c, F, sigma, 0.4f, 0.3f);
            paintWindow (g, c, F);
            break;

        case Finish::pearl:
            glassTrack();
            shadow (g, c, F, sigma, 0.45f, 0.5f);
            pearlDisc (g, c, F);
            break;

        case Finish::window:
        {
            const auto W = geo.windowRadius;
            shadow (g, c, F, sigma, 0.4f, 0.45f);
            pearlDisc (g, c, F);
            g.setColour (black (0.11f));
            // Drawn after the disc, because this finish has its track on the face and the disc
            // would cover it.
            stroke (g, fullTrack(), geo.trackWidth);
            paintWindow (g, c, W);
            // Dark at the top and light at the bottom, the reverse of a raised edge, which makes
            // the window look sunk into the disc.
            g.setGradientFill (linear (black (0.45f), { c.x, c.y - W }, white (0.7f), { c.x, c.y + W }));
            outline (g, c, W + 0.5f, 1.2f);

            if (! small)
                ticks (startAngle, endAngle, [&] (float angle, bool major)
                    {
                            // These ticks grow outward from the window. Large at 160: major ones
                            // run from 57.8 to 63.4 and stay clear of the track, whose inner edge
                            // is at 70.6.
                            const auto from = W + std::max (0.02f * d, 2.0f);
                            g.setColour (black (major ? 0.42f : 0.24f));
                            g.drawLine ({ polar (c, angle, from), polar (c, angle, from + (major ? 0.035f : 0.022f) * d) }, 1.0f); });
            break;
        }

        default:
            break;
    }
}

void KnobPainter::pearlDisc (juce::Graphics& g, juce::Point<float> c, float rho)
{
    // The bright centre sits up and to the left, so the disc looks lit from there and darkens
    // towards the lower right.
    auto face = radial (juce::Colour (0xffffffff), { c.x - 0.35f * rho, c.y - 0.45f * rho }, juce::Colour (0xffd9dce2), { c.x + 0.55f * rho, c.y + 0.85f * rho });
    face.addColour (0.55, juce::Colour (0xfff3f4f6));
    g.setGradientFill (face);
    g.fillEllipse (circle (c, rho));

    // A tint of about 4 percent alpha, warm on the left and cool on the right, which keeps the
    // white from looking flat.
    g.setGradientFill (linear (juce::Colour (0x0affe9d2), { c.x - rho, c.y }, juce::Colour (0x0ad2e4ff), { c.x + rho, c.y }));
    g.fillEllipse (circle (c, rho));

    // Insetting by half a unit puts the one-unit edge line wholly inside rho; the floor avoids a
    // negative size on a tiny disc.
    const auto side = std::max (2.0f * rho - 1.0f, 0.0f);
    g.setColour (juce::Colour (0xffb9bdc6));
    g.drawEllipse (c.x - rho + 0.5f, c.y - rho + 0.5f, side, side, 1.0f);
}

// Fills a round pane with plain rectangles and leaves the shape to the clip, which the saved state
// lifts on return. The window finish first lays an opaque ground, whereas glass stays translucent
// over what is behind it.
void KnobPainter::paintWindow (juce::Graphics& g, juce::Point<float> c, float rho)
{
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addEllipse (circle (c, rho));
    g.reduceClipRegion (clip);

    const auto area = circle (c, rho);

    if (finish == Finish::window)
    {
        g.setGradientFill (linear (juce::Colour (0xff3a3d44), { c.x, c.y - rho }, juce::Colour (0xff1c1e22), { c.x, c.y + rho }));
        g.fillRect (area);
    }

    // Together the two veils cover about a third of what lies below: 1 - 0.74 x 0.9 = 0.334.
    g.setColour (black (0.26f));
    g.fillRect (area);
    g.setColour (white (0.1f));
    g.fillRect (area);

    auto vignette = radial (black (0.0f), c, black (0.22f), { c.x + rho, c.y });
    // Keeps the middle clear up to 72 percent of the radius, so the darkening is confined to the
    // outer ring.
    vignette.addColour (0.72, black (0.0f));
    g.setGradientFill (vignette);
    g.fillRect (area);
}

// Paints the light that falls on the dial. ensureCache calls it on the base image after paintBase
// or, for graphite, on a separate image with its own centre, so positions must come from c alone.
void KnobPainter::paintSheen (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geo)
{
    const auto F = geo.faceRadius;

    const auto glassSheen = [&] (float rho)
    {
        {
            // The clip trims the oversized ellipse of light to the pane and ends with this block,
            // before the rim line is drawn.
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path clip;
            clip.addEllipse (circle (c, rho));
            g.reduceClipRegion (clip);
            g.setGradientFill (linear (white (0.34f), { c.x - 0.45f * rho, c.y - 0.85f * rho }, white (0.0f), { c.x, c.y - 0.05f * rho }));
            g.fillEllipse (juce::Rectangle<float> (1.7f * rho, 1.25f * rho).withCentre ({ c.x - 0.12f * rho, c.y - 0.42f * rho }));
        }

        g.setGradientFill (linear (white (0.85f), { c.x, c.y - rho }, white (0.22f), { c.x, c.y + rho }));
        outline (g, c, rho - 0.6f, 1.2f);
    };

    const auto topRimLine = [&] (float rho)
    {
        // The gradient is clear from 0.2 rho above the centre downward, so the full circle drawn
        // with it shows as a highlight along the top.
        g.setGradientFill (linear (white (1.0f), { c.x, c.y - rho }, white (0.0f), { c.x, c.y - 0.2f * rho }));
        outline (g, c, rho - 1.0f, 1.0f);
    };

    switch (finish)
    {
        case Finish::graphite:
        {
            const auto capR = graphiteCap (F).capRadius;
            const auto n = size == KnobSize::small ? 36 : 144;

            // Two lobes of light on the turned cap: brighter toward ten-thirty, dimmer toward four-thirty.
            for (int i = 0; i < n; ++i)
            {
                const auto a0 = 2.0f * pi * (float) i / (float) n;
                const auto a1 = 2.0f * pi * (float) (i + 1) / (float) n;
                // The quarter-pi shift puts m = 0 at ten-thirty and m = pi at four-thirty. cos
                // (2m) peaks at both, max drops the negative lobes between them, and the cube
                // narrows the peaks: 22.5 degrees off a peak the weight is down to 0.354.
                const auto m = (a0 + a1) / 2.0f + pi / 4.0f;
                const auto weight = std::pow (std::max (std::cos (2.0f * m), 0.0f), 3.0f);
                if (weight < 0.02f)
                    continue;

                juce::Path segment;
                // Each wedge overlaps the next by 0.002 radians, so that no hairline gaps show
                // between them.
                segment.addPieSegment (circle (c, capR), a0, a1 + 0.002f, 0.0f);
                g.setColour (white (weight * (std::cos (m) > 0.0f ? 0.11f : 0.05f)));
                g.fillPath (segment);
            }

            g.setGradientFill (linear (white (0.34f), { c.x, c.y - F }, white (0.0f), { c.x, c.y + 0.2f * F }));
            outline (g, c, F - 0.5f, 1.0f);
            g.setGradientFill (linear (white (0.16f), { c.x, c.y - capR }, white (0.0f), c));
            outline (g, c, capR - 0.5f, 1.0f);
            break;
        }

        case Finish::pill:
            g.setGradientFill (linear (white (0.16f), { c.x, c.y - F }, white (0.0f), { c.x, c.y - 0.2f * F }));
            outline (g, c, F - 0.5f, 1.0f);
            break;

        case Finish::outline:
            g.setGradientFill (linear (white (0.26f), { c.x, c.y - F }, white (0.06f), { c.x, c.y + F }));
            outline (g, c, F - 0.5f, 1.0f);
            break;

        case Finish::glass:
            glassSheen (F);
            g.setColour (black (0.3f));
            outline (g, c, F + 0.5f, 1.0f);
            break;

        case Finish::pearl:
            g.setGradientFill (radial (white (0.85f), { c.x - 0.4f * F, c.y - 0.55f * F }, white (0.0f), { c.x + 0.15f * F, c.y - 0.55f * F }));
            // One unit short of the face, so the highlight does not wash out the disc's edge line.
            g.fillEllipse (circle (c, F - 1.0f));
            topRimLine (F);
            break;

        case Finish::window:
            // The glass light belongs to the inner pane and uses windowRadius, while the rim line
            // follows the outer disc.
            glassSheen (geo.windowRadius);
            topRimLine (F);
            break;

        default:
            break;
    }
}

void KnobPainter::drawArc (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geo, float proportion, const State& state)
{
    const auto angle = valueAngle (proportion);
    // At the start of the travel nothing is drawn; rounded caps would otherwise leave a dot there.
    if (std::abs (angle - startAngle) < 0.002f)
        return;

    const auto path = arc (c, geo.arcRadius, startAngle, angle);
    const auto colour = state.disabled ? inks().muted : (state.down ? accent.brighter (0.18f) : accent);

    if ((finish == Finish::glass || finish == Finish::pearl) && ! state.disabled)
    {
        g.setColour (black (0.3f));
        // A dark edge 0.8 units wide on each side, which sets the coloured arc off from its light
        // track.
        stroke (g, path, geo.arcWidth + 1.6f);
    }

    // The glow goes under the arc, so what shows is the part that sticks out. Pressed takes
    // precedence over hover. glowWidth is 0 for small dials and for the window finish, which skips
    // this step.
    if (geo.glowWidth > 0.0f && ! state.disabled)
    {
        g.setColour (colour.withAlpha (state.down ? 0.256f : (state.hover ? 0.2f : 0.16f)));
        stroke (g, path, geo.glowWidth);
    }

    g.setColour (colour);
    // Graphite ends square at the value's angle, like its track.
    stroke (g, path, geo.arcWidth, finish == Finish::graphite ? juce::PathStrokeType::butt : juce::PathStrokeType::rounded);

    if (finish == Finish::graphite && size != KnobSize::small)
    {
        g.setColour (colour.interpolatedWith (juce::Colours::white, 0.45f).withAlpha (0.8f));
        // A thin bright core along the middle of the arc: an arcWidth of 3 gives a line of 0.9.
        stroke (g, path, std::max (0.3f * geo.arcWidth, 0.6f), juce::PathStrokeType::butt);
    }
}

void KnobPainter::drawPointer (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geo, float proportion, const State& state)
{
    const auto angle = valueAngle (proportion);
    const auto F = geo.faceRadius;
    const auto& ink = inks();
    const auto plain = state.disabled ? ink.muted : ink.light;
    const auto dark = state.disabled ? ink.muted : juce::Colour (0xff23252b);
    // Used by the graphite, glass and pearl cases. The other finishes leave both fractions at 0
    // and work out their own positions.
    const auto from = polar (c, angle, geo.pointerFrom * F);
    const auto to = polar (c, angle, geo.pointerTo * F);

    switch (finish)
    {
        case Finish::graphite:
            g.setColour (black (0.45f));
            g.drawLine ({ from.translated (0.0f, 1.0f), to.translated (0.0f, 1.0f) }, geo.pointerWidth + 1.0f);
            g.setColour (plain);
            stroke (g, line (from, to), geo.pointerWidth);
            break;

        case Finish::pill:
            g.setColour (state.disabled ? ink.muted : (state.down ? accent.brighter (0.2f) : ink.light));
            // Keeps the dot's outer edge 1.4 dot radii inside the face. Large at 160: F = 60 and a
            // dot of 4.2 put its centre at radius 49.92.
            g.fillEllipse (circle (polar (c, angle, F - 2.4f * geo.dotRadius), geo.dotRadius));
            break;

        case Finish::outline:
        {
            // This dot rides on the arc itself and so covers the arc's end.
            const auto dot = polar (c, angle, geo.arcRadius);
            g.setColour (black (0.55f));
            g.fillEllipse (circle (dot.translated (0.0f, 0.6f), geo.dotRadius + 1.0f));
            g.setColour (plain);
            g.fillEllipse (circle (dot, geo.dotRadius));
            if (! state.disabled && size != KnobSize::small)
            {
                g.setColour (accent);
                g.fillEllipse (circle (dot, 0.4f * geo.dotRadius));
            }
            break;
        }

        case Finish::glass:
            g.setColour (black (0.45f));
            stroke (g, line (from, to), geo.pointerWidth + 1.6f);
            g.setColour (plain);
            stroke (g, line (from, to), geo.pointerWidth);
            break;

        case Finish::pearl:
            g.setColour (dark);
            stroke (g, line (from, to), geo.pointerWidth);
            break;

        case Finish::window:
        {
            const auto W = geo.windowRadius;
            // Stops one unit short of the arc's inner edge; the lower bound keeps the pointer at
            // least one unit long if window and arc come close. Large at 160: it runs from 56.1 to
            // 69.6.
            const auto outer = std::max (geo.arcRadius - geo.arcWidth / 2.0f - 1.0f, W + 2.5f);
            g.setColour (dark);
            stroke (g, line (polar (c, angle, W + 1.5f), polar (c, angle, outer)), geo.pointerWidth);
            break;
        }

        default:
            break;
    }
}

void KnobPainter::drawRim (juce::Graphics& g, juce::Point<float> c, const KnobGeometry& geo, const State& state)
{
    // Clears the wider of arc and track by 2.5 units. For large graphite at 160 that is 3.5 + 74.5
    // + 2.5 = 80.5, just outside the dial.
    const auto ringR = std::max (geo.arcWidth, geo.trackWidth) / 2.0f + geo.arcRadius + 2.5f;

    if (state.hover && ! state.disabled)
    {
        g.setColour (white (state.down ? 0.18f : 0.1f));
        outline (g, c, geo.faceRadius, 1.0f);
    }

    if (state.focus)
    {
        g.setColour (accent.withAlpha (0.7f));
        outline (g, c, ringR, 1.0f);
    }

    // Shares its radius with the focus ring and is drawn later and twice as wide, so learning
    // hides focus when both are set. Unlike hover, both rings also show on a disabled knob.
    if (state.learning)
    {
        g.setColour (juce::Colour (0xffffb020));
        outline (g, c, ringR, 2.0f);
    }
}
} // namespace tindrakit
