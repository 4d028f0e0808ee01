#pragma once

namespace tindrakit
{
/** The surface finish of a knob or key. */
enum class Finish
{
    graphite = 0,
    pill = 1,
    outline = 2,
    glass = 3,
    pearl = 4,
    window = 5
};

/** The size class of a knob: scales line weights and selects the text layout. */
enum class KnobSize
{
    large = 0,
    medium = 1,
    small = 2
};
} // namespace tindrakit
