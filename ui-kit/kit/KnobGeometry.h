#pragma once

#include "KitFinish.h"

namespace tindrakit
{
/** Every radius and line width of a dial, so that the painter and the text layout agree on them. */
struct KnobGeometry
{
    float diameter = 0.0f;
    float arcRadius = 0.0f;
    float trackWidth = 0.0f;
    float arcWidth = 0.0f;
    float glowWidth = 0.0f;
    float faceRadius = 0.0f;
    float pointerFrom = 0.0f;
    float pointerTo = 0.0f;
    float pointerWidth = 0.0f;
    float dotRadius = 0.0f;
    float shadowSpread = 0.0f;
    float windowRadius = 0.0f;

    /** The geometry of a dial of this finish, diameter and size; unknown finishes get only the diameter. */
    static KnobGeometry make (Finish finish, float diameter, KnobSize size);
};
} // namespace tindrakit
