/*
 * Places five level meters side by side and feeds each a single pair of levels, so the snapshot
 * shows a fixed reading.
 */
#include "Pages.h"

#include <LedMeter.h>
#include <Palette.h>

namespace pages
{
std::unique_ptr<GallerySheet> ledMeters (const tindra::Fonts& fonts)
{
    auto sheet = std::make_unique<GallerySheet> (fonts, "led-meters", 700, 90, tindra::palette().canvas);

    struct Case
    {
        const char* title;
        float leftDb, rightDb;
        const char* caption;
    };

    const Case cases[] = {
        { "IN", -100.0f, -100.0f, "silent" },
        { "OUT", -12.34f, -20.0f, "-12.3 / -20" },
        { "IN", -1.5f, -1.6f, "-1.5 / -1.6" },
        { "OUT", 0.0f, -43.5f, "0 / -43.5" },
        { "IN", -48.4f, -60.0f, "-48.4" },
    };

    auto x = 14;
    for (auto& c : cases)
    {
        auto& meter = sheet->add (std::make_unique<tindra::LedMeter> (fonts, c.title), { x, 10, 120, 56 }, c.caption);
        // The table is in decibels but push is given linear gain: 0 dB becomes 1, -20 dB becomes
        // 0.1, and the "silent" case becomes 0.00001.
        meter.push (std::pow (10.0f, c.leftDb / 20.0f), std::pow (10.0f, c.rightDb / 20.0f), 0.0);
        x += 136;
    }

    return sheet;
}
} // namespace pages
