#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

/** The desktop windows that appeared since `before` (menus open as windows of their own). */
inline std::vector<juce::Component*> newDesktopWindows (const std::vector<juce::Component*>& before)
{
    std::vector<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); std::find (before.begin(), before.end(), c) == before.end())
            found.push_back (c);
    return found;
}

/** Every desktop window there is now. */
inline std::vector<juce::Component*> desktopWindows()
{
    return newDesktopWindows ({});
}
