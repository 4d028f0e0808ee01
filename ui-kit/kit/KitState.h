#pragma once

namespace tindrakit
{
/** The visual state of a knob or key; keys leave focus and learning false. */
struct State
{
    bool hover = false;
    bool down = false;
    bool disabled = false;
    bool focus = false;
    bool learning = false;
};
} // namespace tindrakit
