/*
 * Compares a clip's edges with the band limits; bottom edges are exclusive, so one ending at 41
 * reaches the scene.
 */
#include "CanvasBands.h"

namespace canvasbands
{
Bands touchedBy (juce::Rectangle<int> clip)
{
    const auto x = clip.getX(), y = clip.getY(), w = clip.getWidth(), h = clip.getHeight();

    Bands b;
    b.scene = x + w > 0 && w > 0 && h > 0 && y <= 543 && x <= 959 && y + h >= 41;
    b.header = y <= 39;
    b.footer = y + h >= 545;
    return b;
}
} // namespace canvasbands
