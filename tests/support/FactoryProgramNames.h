#pragma once

#include <array>

/** The factory program names as hosts list them, index = program number: written out here, not
    taken from the presets, so both the unit tests and the hosted tests compare against the text. */
namespace testdata
{
inline constexpr std::array<const char*, 13> factoryProgramNames {
    "Init",
    "Bass / DI to Amp",
    "Bass / Flip the Bus",
    "Bass / Kick and Bass",
    "Drums / Snare to Overheads",
    "Drums / Snare Bottom",
    "Drums / Kick In to Out",
    "Drums / Flip Overhead",
    "Drums / Snare 100 Samples",
    "Drums / Overheads Flipped and Late",
    "Guitar / Two Mics",
    "Guitar / Close and Sub",
    "Guitar / Amp and DI",
};
}
