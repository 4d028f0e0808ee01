#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tindra
{
/** A popup-menu click (the right button, or control-click on macOS) goes to the callback, when set, and
    nowhere else; returns whether the event was one, so the control does not also take it as a press. */
bool takeMenuClick (const juce::MouseEvent& e, const std::function<void()>& onRightClick);
} // namespace tindra
