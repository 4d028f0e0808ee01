/*
 * Turns a dial's finish, diameter and size into one set of radii and line widths. Most cases work
 * from the rim inward, arc and track first, then a gap, then the face, so each sum rests on values
 * assigned just above it. knobLayout and KnobPainter::draw each call make for themselves, and
 * their results agree as long as both pass the same three arguments.
 */
#include "KnobGeometry.h"

#include <algorithm>

namespace tindrakit
{
KnobGeometry KnobGeometry::make (Finish finish, float diameter, KnobSize size)
{
    KnobGeometry g;
    g.diameter = diameter;

    const auto R = diameter / 2.0f;
    // The factors below are lengths on a dial of 160 units, where s is 1; at diameter 80 a factor
    // of 12 gives 6.
    const auto s = diameter / 160.0f;
    const auto small = size == KnobSize::small;
    // Line weights grow relative to the dial as it shrinks, so small dials stay legible.
    const auto weight = size == KnobSize::large ? 1.0f : (size == KnobSize::medium ? 1.18f : 1.55f);
    const auto sw = s * weight;
    // Reads arcWidth through the reference at the moment of the call, so a case must set arcWidth
    // before it calls glow.
    const auto glow = [&] (float factor)
    { return small ? 0.0f : factor * g.arcWidth; };

    switch (finish)
    {
        case Finish::graphite:
            g.arcWidth = std::max (3.0f * sw, 1.5f);
            // The track is the arc plus a border of at least one unit on either side. Large at
            // 160: arc 3, track 7, arcRadius 80 - 3.5 - 2 = 74.5, faceRadius 74.5 - 3.5 - 9 = 62.
            g.trackWidth = std::max (4.0f * sw, 2.0f) + g.arcWidth;
            g.glowWidth = glow (2.6f);
            g.arcRadius = R - g.trackWidth / 2.0f - (small ? 0.5f : 2.0f * s);
            g.faceRadius = g.arcRadius - g.trackWidth / 2.0f - std::max (9.0f * sw, 2.0f);
            // Both ends are fractions of faceRadius, which drawPointer multiplies out.
            g.pointerFrom = 0.5f;
            g.pointerTo = 0.88f;
            g.pointerWidth = g.arcWidth;
            g.shadowSpread = std::max (10.0f * s, 2.0f);
            break;

        case Finish::pill:
            g.arcWidth = std::max (7.0f * sw, 2.5f);
            g.trackWidth = g.arcWidth;
            g.glowWidth = glow (2.4f);
            g.arcRadius = R - g.arcWidth / 2.0f - (small ? 0.5f : 5.0f * s);
            g.faceRadius = g.arcRadius - g.arcWidth / 2.0f - std::max (8.0f * sw, 2.0f);
            g.dotRadius = std::max (4.2f * sw, 1.6f);
            g.shadowSpread = std::max (16.0f * s, 3.0f);
            break;

        case Finish::outline:
            g.arcWidth = std::max (2.6f * sw, 1.5f);
            g.trackWidth = std::max (1.4f * sw, 1.0f);
            g.glowWidth = glow (3.0f);
            g.arcRadius = R - (small ? 1.5f : 6.0f * s);
            g.faceRadius = g.arcRadius - std::max (6.0f * s, 1.5f);
            g.dotRadius = std::max (5.5f * sw, 2.0f);
            break;

        case Finish::glass:
            g.arcWidth = std::max (3.2f * sw, 1.6f);
            g.trackWidth = g.arcWidth;
            g.glowWidth = glow (2.4f);
            g.arcRadius = R - g.arcWidth / 2.0f - (small ? 0.5f : 3.0f * s);
            g.faceRadius = g.arcRadius - g.arcWidth / 2.0f - std::max (7.0f * sw, 2.0f);
            g.pointerFrom = 0.74f;
            g.pointerTo = 0.93f;
            g.pointerWidth = std::max (2.6f * sw, 1.5f);
            g.shadowSpread = std::max (12.0f * s, 3.0f);
            break;

        case Finish::pearl:
            g.arcWidth = std::max (4.0f * sw, 2.0f);
            g.trackWidth = g.arcWidth;
            g.glowWidth = glow (2.0f);
            g.arcRadius = R - g.arcWidth / 2.0f - (small ? 0.5f : 3.0f * s);
            g.faceRadius = g.arcRadius - g.arcWidth / 2.0f - std::max (8.0f * sw, 2.0f);
            g.pointerFrom = 0.72f;
            g.pointerTo = 0.91f;
            g.pointerWidth = std::max (3.0f * sw, 1.5f);
            g.shadowSpread = std::max (16.0f * s, 3.0f);
            break;

        case Finish::window:
            // The arc lies on the face, inside its edge, so the face comes first.
            g.faceRadius = R - (small ? 0.5f : 2.0f * s);
            g.arcWidth = std::max (3.4f * sw, 1.6f);
            g.trackWidth = g.arcWidth;
            g.arcRadius = g.faceRadius - g.arcWidth / 2.0f - std::max (4.0f * sw, 1.5f);
            g.pointerWidth = std::max (2.4f * sw, 1.5f);
            g.shadowSpread = std::max (14.0f * s, 3.0f);
            // pointerFrom and pointerTo stay 0 here, because drawPointer runs this pointer from
            // the window's edge towards the arc.
            g.windowRadius = g.faceRadius * (small ? 0.55f : 0.7f);
            break;

        default:
            break;
    }

    return g;
}
} // namespace tindrakit
