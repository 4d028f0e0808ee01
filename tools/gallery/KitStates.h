#pragma once

#include <KitFinish.h>
#include <KitState.h>

#include <array>

/** The looks every kit widget is shown in, and the finishes' names, for the kit pages. */
namespace kitstates
{
struct Named
{
    const char* name;
    tindrakit::State state;
};

inline std::array<Named, 6> all()
{
    std::array<Named, 6> states { { { "rest", {} }, { "hover", {} }, { "down", {} }, { "disabled", {} }, { "focused", {} }, { "learning", {} } } };
    states[1].state.hover = true;
    states[2].state.hover = states[2].state.down = true;
    states[3].state.disabled = true;
    states[4].state.focus = true;
    states[5].state.learning = true;
    return states;
}

inline const char* finishName (tindrakit::Finish f)
{
    static const char* names[] = { "graphite", "pill", "outline", "glass", "pearl", "window" };
    return names[(int) f];
}
} // namespace kitstates
