#include "PickedScale.h"

namespace windowsize
{
void PickedScale::pick (float scale, juce::Rectangle<int> requested, juce::Rectangle<int> current)
{
    // Asking for the size the window has leaves the host nothing to answer: any change is the user's.
    picked = Pick { scale, requested, requested == current ? std::optional (current) : std::nullopt };
}

void PickedScale::resized (juce::Rectangle<int> size)
{
    if (! picked.has_value() || size == picked->requested)
        return;

    if (! picked->answer.has_value())
        picked->answer = size;
    else if (size != *picked->answer)
        picked.reset();
}

float PickedScale::takeScaleToSave (int width)
{
    const auto scale = picked.has_value() ? picked->scale : (float) width / 960.0f;
    picked.reset();
    return scale;
}
} // namespace windowsize
