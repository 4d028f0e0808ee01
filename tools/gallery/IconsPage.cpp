/*
 * Paints nine icons in two rows, small in the text colour with a name below, and at twice the size
 * in the accent colour.
 */
#include "Pages.h"

#include <Icon.h>
#include <Palette.h>

namespace pages
{
std::unique_ptr<GallerySheet> icons (const tindra::Fonts& fonts)
{
    auto sheet = std::make_unique<GallerySheet> (fonts, "icons", 520, 120, tindra::palette().canvas);
    const char* names[] = { "menu", "save", "previous", "next", "undo", "redo", "settings", "help", "power" };

    for (int i = 1; i <= 9; ++i)
    {
        // The cast pairs icon value i with names[i - 1], so the enum's values 1 to 9 and this list
        // must keep the same order.
        const auto icon = (tindra::Icon) i;
        sheet->addPainting ({ 20 + (i - 1) * 54, 16, 18, 18 }, names[i - 1], [icon] (juce::Graphics& g, juce::Rectangle<int> area)
            { tindra::drawIcon (g, icon, area.toFloat(), tindra::palette().text); });
        sheet->addPainting ({ 20 + (i - 1) * 54, 56, 36, 36 }, {}, [icon] (juce::Graphics& g, juce::Rectangle<int> area)
            { tindra::drawIcon (g, icon, area.toFloat(), tindra::palette().accent); });
    }

    return sheet;
}
} // namespace pages
