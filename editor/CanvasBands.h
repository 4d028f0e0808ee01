#pragma once

#include <juce_graphics/juce_graphics.h>

/** Which bands of the 960 x 600 canvas a repaint touches, so small repaints of the artwork and
    meters redraw no header or footer.
*/
namespace canvasbands
{
/** The header (0, 0, 960, 40), the scene (0, 40, 960, 504) and the footer (0, 544, 960, 56). */
struct Bands
{
    bool header = false;
    bool scene = false;
    bool footer = false;
};

/** The bands a clip rectangle (canvas coordinates) reaches. */
Bands touchedBy (juce::Rectangle<int> clip);
} // namespace canvasbands
