/*
 * Builds each icon's shape from fractions of the area's smaller side, so one set of numbers serves
 * any size. Solid shapes go straight into the result, while line shapes are first laid out as
 * centre lines and then widened into outlines. The area is used only for its centre and smaller
 * side, and nothing is kept between calls.
 */
#include "KitIcon.h"

#include "Polyline.h"

#include <cmath>

namespace tindrakit
{
juce::Path iconPath (Icon icon, juce::Rectangle<float> area)
{
    const auto m = juce::jmin (area.getWidth(), area.getHeight());
    const auto c = area.getCentre();
    // Offsets run from the centre with y downwards, and 0.5 reaches the edge on the smaller side.
    // In a 40 by 20 area at the origin m is 20, so (0.3, 0) lands at (26, 10).
    const auto at = [&] (float x, float y)
    { return juce::Point<float> (c.x + x * m, c.y + y * m); };
    // The same mapping as at(), as a transform. Scaling must come first, or the centre would be
    // scaled too.
    const auto grid = juce::AffineTransform::scale (m).translated (c);
    const auto box = [&] (float x, float y, float w, float h)
    { return juce::Rectangle<float> (c.x + x * m, c.y + y * m, w * m, h * m); };

    // Stroked icons are returned as the outline of their stroke, so that every icon is filled the same way.
    const auto outlineOf = [] (const juce::Path& p, float width)
    {
        juce::Path out;
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (out, p);
        return out;
    };

    // The floor keeps the wave lines visible on small icons: at m = 12, 0.07 * m is only 0.84, so
    // 1.2 is used. It takes over below about m = 17.
    const auto waveWidth = juce::jmax (0.07f * m, 1.2f);
    juce::Path p;

    switch (icon)
    {
        case Icon::play:
            p.addTriangle (at (-0.22f, -0.28f), at (-0.22f, 0.28f), at (0.3f, 0.0f));
            break;

        case Icon::stop:
            p.addRoundedRectangle (box (-0.24f, -0.24f, 0.48f, 0.48f), 0.06f * m);
            break;

        case Icon::download:
            // The shaft ends at y = 0.04, past the arrowhead's base at 0, so the two overlap
            // without a seam.
            p.addRectangle (box (-0.04f, -0.34f, 0.08f, 0.38f));
            p.addTriangle (at (-0.2f, 0.0f), at (0.2f, 0.0f), at (0.0f, 0.2f));
            p.addRectangle (box (-0.3f, 0.28f, 0.6f, 0.07f));
            break;

        case Icon::cross:
        {
            auto strokes = tindra::polyline ({ { -0.24f, -0.24f }, { 0.24f, 0.24f } }, grid);
            strokes.addPath (tindra::polyline ({ { 0.24f, -0.24f }, { -0.24f, 0.24f } }, grid));
            p = outlineOf (strokes, 0.08f * m);
            break;
        }

        case Icon::grip:
            for (float x : { -0.1f, 0.1f })
                for (float y : { -0.2f, 0.0f, 0.2f })
                    p.addEllipse (juce::Rectangle<float> (0.1f * m, 0.1f * m).withCentre (at (x, y)));
            break;

        case Icon::power:
        {
            juce::Path strokes;
            const auto centre = at (0.0f, 0.03f);
            // Angles run clockwise from the top in radians. The end is two pi less 0.6, which
            // leaves a gap of 1.2 radians centred at the top for the upright stroke.
            strokes.addCentredArc (centre.x, centre.y, 0.26f * m, 0.26f * m, 0.0f, 0.6f, 5.683186f, true);
            strokes.addPath (tindra::polyline ({ { 0.0f, -0.32f }, { 0.0f, -0.02f } }, grid));
            p = outlineOf (strokes, 0.08f * m);
            break;
        }

        case Icon::snowflake:
        {
            juce::Path strokes;
            for (int i = 0; i < 6; ++i)
            {
                const auto angle = juce::MathConstants<float>::pi / 3.0f * (float) i;
                const juce::Point<float> along (std::sin (angle), -std::cos (angle));
                const juce::Point<float> across (std::cos (angle), std::sin (angle));
                const auto spokeEnd = along * 0.36f;
                const auto fork = along * 0.22f;
                strokes.addPath (tindra::polyline ({ { 0.0f, 0.0f }, spokeEnd }, grid));

                // The two factors are the cosine and sine of 0.75 radians, so each 0.1 long branch
                // leans about 43 degrees off its spoke, once to either side.
                for (float side : { -1.0f, 1.0f })
                    strokes.addPath (tindra::polyline ({ fork, fork + (along * 0.731689f + across * (side * 0.681639f)) * 0.1f }, grid));
            }
            p = outlineOf (strokes, 0.055f * m);
            break;
        }

        case Icon::square:
            p.addRoundedRectangle (box (-0.3f, -0.3f, 0.6f, 0.6f), 0.12f * m);
            break;

        case Icon::chevronDown:
            p = outlineOf (tindra::polyline ({ { -0.18f, -0.08f }, { 0.0f, 0.1f }, { 0.18f, -0.08f } }, grid), 0.08f * m);
            break;

        case Icon::dot:
            p.addEllipse (juce::Rectangle<float> (0.36f * m, 0.36f * m).withCentre (c));
            break;

        case Icon::sine:
        {
            juce::Path wave;
            for (int i = 0; i <= 24; ++i)
            {
                // The minus sign makes the wave rise first, as y grows downwards: at i = 6 y is
                // -0.3, the crest.
                const auto pt = at (-0.31f + 0.62f * (float) i / 24.0f, 0.3f * std::sin (-juce::MathConstants<float>::twoPi * (float) i / 24.0f));
                if (i == 0)
                    wave.startNewSubPath (pt);
                else
                    wave.lineTo (pt);
            }
            p = outlineOf (wave, waveWidth);
            break;
        }

        case Icon::triangle:
            p = outlineOf (tindra::polyline ({ { -0.31f, 0.3f }, { 0.0f, -0.3f }, { 0.31f, 0.3f } }, grid), waveWidth);
            break;

        case Icon::squareWave:
            p = outlineOf (tindra::polyline ({ { -0.31f, 0.3f }, { -0.31f, -0.3f }, { 0.0f, -0.3f }, { 0.0f, 0.3f }, { 0.31f, 0.3f }, { 0.31f, -0.3f } }, grid), waveWidth);
            break;

        case Icon::ramp:
            p = outlineOf (tindra::polyline ({ { -0.31f, -0.3f }, { 0.31f, 0.3f } }, grid), waveWidth);
            break;

        // An unlisted value is treated like none and leaves the path empty.
        case Icon::none:
        default:
            break;
    }

    return p;
}
} // namespace tindrakit
