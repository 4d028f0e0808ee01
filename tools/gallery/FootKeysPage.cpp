/*
 * Builds the gallery sheet that shows the foot keys in three states, one row for each. Every row
 * is a CanvasExcerpt of the same footer area, filled with new keys at their canvas positions.
 */
#include "CanvasExcerpt.h"
#include "Pages.h"

#include <FootKey.h>
#include <Palette.h>

namespace pages
{
std::unique_ptr<GallerySheet> footKeys (const tindra::Fonts& fonts, const tindrakit::KitFonts& kitFonts)
{
    // The three foot keys on the footer as the window places them: each key's rectangle on its box,
    // its bounds grown for the glow.
    const juce::Rectangle<int> area (410, 548, 312, 48);
    // In canvas coordinates, like area. They leave 16 pixels free at the sides and 10 above and
    // below, which gives the glow some room.
    const juce::Rectangle<int> boxes[] = { { 426, 558, 104, 28 }, { 538, 558, 80, 28 }, { 626, 558, 80, 28 } };
    const char* titles[] = { "Polarity", "Sum", "Null" };
    const char* captions[] = { "POLARITY", "SUM", "NULL" };

    struct Row
    {
        const char* caption;
        bool on[3];
        bool pressed;
    };

    const Row rows[] = {
        { "all off", { false, false, false }, false },
        { "polarity and null on", { true, false, true }, false },
        { "all on, sum pressed", { true, true, true }, true },
    };

    // Each row takes 48 pixels plus 28 below it, so three rows after the top margin make 12 + 76 *
    // 3 = 240.
    auto sheet = std::make_unique<GallerySheet> (fonts, "foot-keys", area.getWidth() + 40, 12 + (area.getHeight() + 28) * (int) std::size (rows), tindra::palette().canvas);
    sheet->scales = { 1.0f, 1.25f, 2.0f };

    auto y = 12;
    for (auto& row : rows)
    {
        auto& excerpt = sheet->add (std::make_unique<CanvasExcerpt> (area), { 20, y, area.getWidth(), area.getHeight() }, row.caption);

        for (int i = 0; i < 3; ++i)
        {
            auto key = std::make_unique<dovakit::FootKey> (kitFonts, tindrakit::Finish::pearl, titles[i], captions[i], tindra::palette().accent, true);
            key->setToggleState (row.on[i], juce::dontSendNotification);
            // Only the middle key, Sum, is ever shown held down.
            if (row.pressed && i == 1)
                key->setState (juce::Button::buttonDown);
            // The excerpt takes the key over, so its state is set before this. No offset is
            // needed: the canvas is shifted by the area's origin, which puts the box at 426, 558
            // at 16, 10 in the excerpt.
            excerpt.place (std::move (key), dovakit::FootKey::boundsFor (boxes[i]));
        }

        y += area.getHeight() + 28;
    }

    return sheet;
}
} // namespace pages
