/*
 * Shows one finish of the room knob in four size rows and six state columns. Each row creates one
 * knob, which is never added to the sheet as a child; its painters share it and draw its dial and
 * texts for the state of their column. A box worked out per row sets both the painted area and the
 * distance to the next row.
 */
#include "KitStates.h"
#include "Pages.h"

#include <KnobLayout.h>
#include <Palette.h>
#include <RoomKnob.h>

namespace pages
{
namespace
{
    struct Row
    {
        const char* name;
        tindrakit::KnobSize size;
        float diameter;
        bool compact;
        const char* title;
        const char* value;
        const char* sub;
        const char* low;
        const char* high;
        double proportion;
    };

    /** The widget's own texts around a dial drawn in a given state, as the knob's paint would draw them. */
    void paintKnob (juce::Graphics& g, dovakit::RoomKnob& knob, juce::Point<float> topLeft, const Row& row, const tindrakit::State& state)
    {
        // One knob serves all the columns of its row, so this is set on every call; otherwise the
        // disabled column would carry over into the next one drawn.
        knob.setEnabled (! state.disabled);
        // knob.centre is relative to the knob's box, so the box's place on the sheet is added
        // here. The layout below is worked out in box coordinates too.
        const auto centre = topLeft + knob.centre;
        knob.painter.draw (g, centre, row.diameter, (float) row.proportion, state);

        // The compact row asks the knob for its own layout; the other rows pass the row's texts to
        // the kit's layout function, with the state being shown.
        tindrakit::Layout layout;
        if (row.compact)
            layout = knob.kitLayout();
        else
            layout = tindrakit::knobLayout (*knob.fonts, knob.painter.finish, row.size, knob.centre, row.diameter, { row.title, row.value, row.sub, row.low, row.high }, state, knob.painter.accent, knob.painter.insideInk());

        for (auto text : layout.texts)
        {
            // Moves a copy of the text from box to sheet coordinates, leaving the layout as it
            // was.
            text.area += topLeft;
            text.draw (g);
        }
    }
} // namespace

std::unique_ptr<GallerySheet> kitKnobs (const tindra::Fonts& fonts, const tindrakit::KitFonts& kitFonts, tindrakit::Finish finish)
{
    const Row rows[] = {
        { "large", tindrakit::KnobSize::large, 150.0f, false, "Delay", "12.50 ms", "600 samples", "0", "20", 0.62 },
        { "medium", tindrakit::KnobSize::medium, 56.0f, false, "Fine", "0.50 smp", "", "0", "1", 0.5 },
        { "small", tindrakit::KnobSize::small, 22.0f, false, "Trim", "-3.0 dB", "", "", "", 0.4 },
        { "small, compact", tindrakit::KnobSize::small, 22.0f, true, "Trim", "-3.0 dB", "", "", "", 0.4 },
    };

    const auto states = kitstates::all();
    const auto columnWidth = 240;
    const auto left = 90;
    auto sheet = std::make_unique<GallerySheet> (fonts, juce::String ("knobs-") + kitstates::finishName (finish), left + columnWidth * (int) states.size() + 10, 520, juce::Colour (0xff1a2027));

    auto y = 12;
    for (auto& row : rows)
    {
        // Placed as the window places its knobs: from a centre and a diameter.
        auto knob = std::make_shared<dovakit::RoomKnob> (kitFonts, finish, row.size, row.title, tindra::palette().accent, juce::Point<float> (0.0f, 0.0f), row.diameter);
        const auto valueLine = juce::String (row.value);
        // Returns the row's fixed text whatever value comes in, so the line reads the same in all
        // columns.
        knob->valueText = [valueLine] (double)
        { return valueLine; };
        // Compact rows take the size the knob gave itself; the others take the kit's box for that
        // size and diameter, moved to the origin because x and y are added later.
        const auto box = row.compact ? knob->getLocalBounds() : tindrakit::Knob::boundsFor (row.size, {}, row.diameter).withPosition (0, 0);
        // The kit's own one-row small knob: the dial sits 54 units in from the left of its box.
        if (! row.compact && row.size == tindrakit::KnobSize::small)
            knob->centre = { row.diameter / 2.0f + 54.0f, row.diameter / 2.0f + 1.0f };

        const auto rowLabel = juce::String (row.name);
        sheet->addPainting ({ 6, y, left - 10, box.getHeight() }, {}, [rowLabel, &fonts] (juce::Graphics& g, juce::Rectangle<int> area)
            {
                    g.setColour (tindra::palette().textDim);
                    g.setFont (fonts.get (true, 11.0f, 0.0f));
                    g.drawText (rowLabel, area, juce::Justification::centredLeft, false); });

        for (size_t i = 0; i < states.size(); ++i)
        {
            const auto x = left + (int) i * columnWidth + (columnWidth - box.getWidth()) / 2;
            const auto state = states[i].state;
            // Each painter holds a share of the knob, which keeps it alive as long as the sheet,
            // and its own copy of the row and state. State names go under the first row, where y
            // is 12, and under the compact row.
            sheet->addPainting ({ x, y, box.getWidth(), box.getHeight() }, y == 12 || row.compact ? states[i].name : "", [knob, row, state] (juce::Graphics& g, juce::Rectangle<int> area)
                { paintKnob (g, *knob, area.getTopLeft().toFloat(), row, state); });
        }

        // The 26 units leave room for a caption, which starts 2 below the box and is 12 high.
        y += box.getHeight() + 26;
    }

    return sheet;
}
} // namespace pages
