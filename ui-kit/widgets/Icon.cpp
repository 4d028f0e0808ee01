/*
 * Draws the small line icons as vector shapes in one colour. Coordinates on a grid centred on the
 * area are scaled by the shorter side, so an icon keeps its proportions and stays centred in an
 * oblong area. The helpers map grid points, arcs and circles to the area, and the switch strokes
 * or fills the shapes of the chosen icon.
 */
#include "Icon.h"

#include "Polyline.h"

namespace tindra
{
namespace
{
    float radians (float degrees) { return juce::degreesToRadians (degrees); }
} // namespace

void drawIcon (juce::Graphics& g, Icon icon, juce::Rectangle<float> area, juce::Colour colour)
{
    // Geometry is designed on an 18-unit grid around the centre.
    const auto u = juce::jmin (area.getWidth(), area.getHeight()) / 18.0f;
    const auto c = area.getCentre();
    // In an area 36 by 27, u is 1.5, so the grid point (2, 0) lies 3 units right of the centre.
    // The transform below does the same for whole polylines.
    const auto at = [&] (float x, float y)
    { return juce::Point<float> (c.x + x * u, c.y + y * u); };
    const auto grid = juce::AffineTransform::scale (u).translated (c);
    const juce::PathStrokeType stroke (1.6f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Angles are in degrees clockwise from the top, so -90 is the left side.
    const auto arc = [&] (juce::Path& p, float cx, float cy, float radius, float from, float to, bool newSubPath)
    {
        const auto centre = at (cx, cy);
        p.addCentredArc (centre.x, centre.y, radius * u, radius * u, 0.0f, radians (from), radians (to), newSubPath);
    };

    const auto circle = [&] (float cx, float cy, float diameter)
    {
        juce::Path p;
        const auto centre = at (cx, cy);
        p.addEllipse (juce::Rectangle<float> (diameter * u, diameter * u).withCentre (centre));
        return p;
    };

    g.setColour (colour);

    switch (icon)
    {
        case Icon::menu:
            for (float y : { -5.0f, 0.0f, 5.0f })
                g.strokePath (polyline ({ { -7.0f, y }, { 7.0f, y } }, grid), stroke);
            break;

        case Icon::save:
            g.strokePath (polyline ({ { -7.0f, -7.0f }, { 4.0f, -7.0f }, { 7.0f, -4.0f }, { 7.0f, 7.0f }, { -7.0f, 7.0f } }, grid, true), stroke);
            g.strokePath (polyline ({ { -4.0f, -7.0f }, { -4.0f, -3.0f }, { 3.0f, -3.0f }, { 3.0f, -7.0f } }, grid), stroke);
            g.strokePath (polyline ({ { -4.0f, 7.0f }, { -4.0f, 2.0f }, { 4.0f, 2.0f }, { 4.0f, 7.0f } }, grid), stroke);
            break;

        case Icon::previous:
        case Icon::next:
        {
            // The sign mirrors one arrow: for previous, the tip moves from x 3 to -3 and the open
            // ends from -2.5 to 2.5.
            const auto d = icon == Icon::previous ? -1.0f : 1.0f;
            g.strokePath (polyline ({ { -2.5f * d, -6.0f }, { 3.0f * d, 0.0f }, { -2.5f * d, 6.0f } }, grid), stroke);
            break;
        }

        case Icon::undo:
        case Icon::redo:
        {
            // Redo is undo mirrored left to right: x coordinates and angles change sign, heights
            // do not.
            const auto s = icon == Icon::undo ? 1.0f : -1.0f;
            juce::Path p;
            arc (p, 0.0f, 0.5f, 6.5f, -111.6f * s, 153.0f * s, true);
            g.strokePath (p, stroke);
            g.strokePath (polyline ({ { -6.0f * s, -7.6f }, { -6.0f * s, -3.6f }, { -2.0f * s, -3.0f } }, grid), stroke);
            break;
        }

        case Icon::settings:
        {
            for (int i = 0; i < 8; ++i)
            {
                juce::Path tooth;
                tooth.addRoundedRectangle (at (-1.6f, -8.2f).x, at (-1.6f, -8.2f).y, 3.2f * u, 3.4f * u, 0.8f * u);
                // Eight turns of 45 degrees fill the circle. A tooth reaches in to 4.8 from the
                // centre, inside the ring's stroke (4.7 to 6.3), so no gap shows.
                g.fillPath (tooth, juce::AffineTransform::rotation (radians (45.0f * (float) i), c.x, c.y));
            }
            g.strokePath (circle (0.0f, 0.0f, 11.0f), stroke);
            g.strokePath (circle (0.0f, 0.0f, 4.4f), stroke);
            break;
        }

        case Icon::help:
        {
            g.strokePath (circle (0.0f, 0.0f, 16.0f), stroke);
            juce::Path hook;
            // From the left over the top to the lower right, then a line back to the middle for
            // the stem of the question mark.
            arc (hook, 0.0f, -2.0f, 2.8f, -90.0f, 135.0f, true);
            hook.lineTo (at (0.0f, 2.0f));
            g.strokePath (hook, stroke);
            g.fillPath (circle (0.0f, 5.0f, 2.2f));
            break;
        }

        case Icon::power:
        {
            juce::Path p;
            // The arc leaves 39.6 degrees open on either side of the top (360 - 320.4 = 39.6),
            // where the upright bar passes through.
            arc (p, 0.0f, 0.8f, 6.5f, 39.6f, 320.4f, true);
            p.startNewSubPath (at (0.0f, -7.5f));
            p.lineTo (at (0.0f, -0.5f));
            g.strokePath (p, juce::PathStrokeType (1.9f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            break;
        }

        case Icon::none:
        default:
            break;
    }
}
} // namespace tindra
