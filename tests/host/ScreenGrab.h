#pragma once

#include <cstdint>
#include <vector>

/** Reads a rectangle of the X screen as ARGB pixels, row by row; false without a display. Kept apart
    from the framework's headers, whose names the X headers' macros would clash with. */
bool grabScreen (int x, int y, int width, int height, std::vector<std::uint32_t>& argb);
