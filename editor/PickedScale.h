#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace windowsize
{
/** Which scale to remember when the save countdown ends. A scale picked from the settings menu is
    remembered as picked, even when the host keeps the window at another size: some hosts never
    shrink a plug-in's window. Every other resize is remembered as the size it gives the window.

    The host's answer to a pick is the first size other than the one asked for that the window takes
    after the pick, whether it comes at once or later from the host's run loop; the window may go
    back and forth between that answer and the size asked for. Any other size (a drag of the
    window's edge, a later resize by the host) forgets the pick, and so does the save that uses it.
    Order alone decides, never the time between resizes. */
class PickedScale
{
public:
    /** A scale picked from the menu: the window asks for `requested` while it is `current`. */
    void pick (float scale, juce::Rectangle<int> requested, juce::Rectangle<int> current);

    /** The window has taken a new size. */
    void resized (juce::Rectangle<int> size);

    /** The scale to save for a window this wide: the picked one while a pick holds, else the width
        over the design width. The pick is used up. */
    float takeScaleToSave (int width);

    /** Whether a pick still holds. */
    bool holds() const { return picked.has_value(); }

private:
    struct Pick
    {
        float scale = 1.0f;
        juce::Rectangle<int> requested;
        std::optional<juce::Rectangle<int>> answer;
    };

    std::optional<Pick> picked;
};
} // namespace windowsize
