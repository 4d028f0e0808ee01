/*
 * Paints a grid of kit keys straight onto a sheet, without creating any key components. Rows run
 * through six finishes with five key shapes each; columns run through the six states with the key
 * off, then the same six with it on. The painters run after this function has returned, so they
 * copy what they need from the tables. Both font sets are captured by reference and must outlive
 * the sheet.
 */
#include "KitStates.h"
#include "Pages.h"

#include <KeyDraw.h>
#include <KitKey.h>
#include <Palette.h>

namespace pages
{
std::unique_ptr<GallerySheet> kitKeys (const tindra::Fonts& fonts, const tindrakit::KitFonts& kitFonts)
{
    struct Kind
    {
        const char* name;
        int width, height;
        const char* caption;
        tindrakit::Icon icon;
        bool lamp;
    };

    // The foot key as the window uses it, then the other shapes a kit key takes.
    const Kind kinds[] = {
        { "foot key, lamp", 84, 32, "POLARITY", tindrakit::Icon::none, true },
        { "icon over caption (42)", 64, 42, "PLAY", tindrakit::Icon::play, false },
        { "icon beside caption (30)", 96, 30, "FREEZE", tindrakit::Icon::snowflake, false },
        { "icon only", 30, 30, "", tindrakit::Icon::power, false },
        { "two lines", 84, 36, "PHASE\nINVERT", tindrakit::Icon::none, false },
    };

    const auto states = kitstates::all();
    const auto cell = 104, left = 150, rowHeight = 62;
    const auto columns = (int) states.size() * 2;
    // With six states this gives 150 + 104 * 12 + 10 = 1408 wide and 40 + 62 * 6 * 5 = 1900 high.
    // The 6 is the number of finishes and has to follow the loop below.
    auto sheet = std::make_unique<GallerySheet> (fonts, "keys", left + cell * columns + 10, 40 + rowHeight * 6 * (int) std::size (kinds), juce::Colour (0xff15181c));

    auto y = 24;
    for (int f = 0; f <= 5; ++f)
    {
        const auto finish = (tindrakit::Finish) f;
        for (auto& kind : kinds)
        {
            const auto label = juce::String (kitstates::finishName (finish)) + ": " + kind.name;
            // Row labels are paintings with an empty caption, so the text stands left of the keys
            // and not under them.
            sheet->addPainting ({ 6, y, left - 10, kind.height }, {}, [label, &fonts] (juce::Graphics& g, juce::Rectangle<int> area)
                {
                        g.setColour (tindra::palette().textDim);
                        g.setFont (fonts.get (false, 10.0f, 0.0f));
                        g.drawText (label, area, juce::Justification::centredLeft, false); });

            for (int c = 0; c < columns; ++c)
            {
                // Columns 0 to 5 are off and 6 to 11 on; column 7, for example, is on and wraps to
                // state 1, hover.
                const auto on = c >= (int) states.size();
                const auto& named = states[(size_t) c % states.size()];
                // Centres the key in its cell: one 84 wide sits 10 units in, so the first starts
                // at 160.
                const auto x = left + c * cell + (cell - kind.width) / 2;
                // y is 24 in the first row alone, so the column names appear once, below that row.
                const auto caption = y == 24 ? juce::String (named.name) + (on ? ", on" : "") : juce::String();
                const auto text = juce::String (kind.caption);
                const auto icon = kind.icon;
                const auto lamp = kind.lamp;
                // Keys have no focused or learning look of their own; those columns show what the key draws then.
                const auto state = named.state;

                sheet->addPainting ({ x, y, kind.width, kind.height }, caption, [&kitFonts, finish, text, on, state, icon, lamp] (juce::Graphics& g, juce::Rectangle<int> area)
                    { tindrakit::Draw::button (g, kitFonts, finish, tindrakit::Key::paintedArea (area), text, on, state, tindra::palette().accent, icon, lamp); });
            }

            y += rowHeight;
        }
    }

    return sheet;
}
} // namespace pages
