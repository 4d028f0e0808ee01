#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The component below `root` with that name, or null. */
inline juce::Component* componentNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = componentNamed (*child, name))
            return found;
    }
    return nullptr;
}
