#include "KitLayout.h"

namespace tindrakit
{
void TextItem::draw (juce::Graphics& g) const
{
    g.setFont (font);

    if (halo)
    {
        // Four one-unit offsets and a deeper one below: a soft dark edge that keeps text readable on the artwork.
        static constexpr float offsets[][2] = { { 0.0f, 1.0f }, { 1.0f, 0.0f }, { -1.0f, 0.0f }, { 0.0f, -1.0f }, { 0.0f, 1.6f } };
        g.setColour (haloColour);
        for (auto& o : offsets)
            g.drawText (text, area.translated (o[0], o[1]), justification, false);
    }

    g.setColour (colour);
    g.drawText (text, area, justification, false);
}
} // namespace tindrakit
