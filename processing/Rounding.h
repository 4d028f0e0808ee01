#pragma once

#include <cmath>

namespace dova
{
    /** Nearest integer with halves going to the even neighbour, whatever the current rounding mode. */
    inline double roundHalfEven (double x)
    {
        const auto below = std::floor (x);
        const auto fraction = x - below;

        if (fraction > 0.5)
            return below + 1.0;

        if (fraction < 0.5)
            return below;

        return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
    }
}
