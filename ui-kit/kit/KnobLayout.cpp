/*
 * Places a knob's texts around or inside its dial and returns them as draw items with font, box,
 * colour and halo. Small dials take a short path with the title on the left and the value on the
 * right. Larger ones put the title above, then either the value below the dial or, for the
 * finishes with room inside, a number and unit on the face. Those inner boxes are sized from
 * KnobGeometry, so the text follows the radii the painter uses.
 */
#include "KnobLayout.h"

#include "Inks.h"
#include "KnobGeometry.h"

#include <algorithm>

namespace tindrakit
{
namespace
{
    // Filled by position in the two constants below, so a new or moved field must be matched in
    // both lists.
    struct SizeConstants
    {
        float titleHeight, titleAbove, valueHeight, valueBelow, subHeight, subRow, subBelow;
        float numberPerDiameter, numberPerRoom, numberWidthLimit, unitHeight, labelHeight;
    };

    constexpr SizeConstants largeConstants { 12.5f, 26.0f, 17.0f, 3.0f, 10.5f, 14.0f, 6.0f, 0.17f, 0.40f, 1.3f, 10.0f, 9.5f };
    constexpr SizeConstants mediumConstants { 11.0f, 21.0f, 12.5f, 2.0f, 9.5f, 12.0f, 3.0f, 0.24f, 0.56f, 1.4f, 8.0f, 8.5f };
} // namespace

Layout knobLayout (const KitFonts& fonts, Finish finish, KnobSize size, juce::Point<float> centre, float d, const KnobTexts& texts, const State& state, juce::Colour accent, juce::Colour insideInk)
{
    Layout layout;
    const auto& ink = inks();
    const auto cx = centre.x, cy = centre.y, r = d / 2.0f;
    const auto haloBlack = juce::Colours::black.withAlpha (0.42f);
    const auto faceFinish = finish == Finish::glass || finish == Finish::pearl || finish == Finish::window;
    // A transparent insideInk means that the caller sets no ink of its own; it then counts as not
    // dark and the number keeps valueColour.
    const auto dark = faceFinish && ! insideInk.isTransparent() && insideInk.getPerceivedBrightness() < 0.5f;

    const auto plain = [&] (const juce::String& text, juce::Font font, juce::Rectangle<float> area, juce::Colour colour, juce::Justification justification, bool halo)
    {
        if (text.isNotEmpty())
            layout.texts.push_back ({ text.toUpperCase(), font, area, justification, colour, halo, haloBlack });
    };

    // Text inside the face gets a light halo when the ink is dark, so it lifts off the face instead of smudging.
    const auto inside = [&] (const juce::String& text, juce::Font font, juce::Rectangle<float> area, juce::Colour colour)
    {
        if (text.isNotEmpty())
            layout.texts.push_back ({ text.toUpperCase(), font, area, juce::Justification::centred, colour, faceFinish, dark ? juce::Colours::white.withAlpha (0.35f) : haloBlack });
    };

    const auto titleColour = state.disabled ? ink.muted : ink.light;
    const auto valueColour = state.disabled ? ink.muted : (state.down ? accent.interpolatedWith (juce::Colours::white, 0.35f) : ink.light);

    if (size == KnobSize::small)
    {
        // The title box ends 6 units left of the dial and the value box starts 6 units right of
        // it. Sub-line and range labels are left out at this size.
        plain (texts.title, fonts.get (true, 10.5f, 0.16f), { cx - r - 52.0f, cy - 7.0f, 46.0f, 14.0f }, ink.dim, juce::Justification::centredRight, false);
        plain (texts.value, fonts.get (false, 10.5f, 0.06f), { cx + r + 6.0f, cy - 7.0f, 52.0f, 14.0f }, valueColour, juce::Justification::centredLeft, false);
        layout.shapes.push_back ({ cx - r, cy - r, d, d });
        return layout;
    }

    const auto& k = size == KnobSize::large ? largeConstants : mediumConstants;
    const auto rowLeft = cx - r - 40.0f, rowWidth = d + 80.0f;

    plain (texts.title, fonts.get (true, k.titleHeight, 0.18f), { rowLeft, cy - r - k.titleAbove, rowWidth, k.titleHeight + 4.0f }, titleColour, juce::Justification::centred, true);

    if (finish == Finish::graphite || finish == Finish::pill)
    {
        plain (texts.value, fonts.get (true, k.valueHeight, 0.04f), { rowLeft, cy + r + k.valueBelow, rowWidth, k.valueHeight + 3.0f }, valueColour, juce::Justification::centred, true);
        // Starts below the value: for a large dial with r = 80 the value row begins at cy + 83 and
        // this one at cy + 102.
        plain (texts.sub, fonts.get (false, k.subHeight, 0.14f), { rowLeft, cy + r + k.valueBelow + k.valueHeight + 2.0f, rowWidth, k.subRow }, ink.dim, juce::Justification::centred, true);
    }
    else
    {
        // Splits at the first space, so "440 Hz" gives "440" and "Hz"; without a space the whole
        // value is the number.
        const auto space = texts.value.indexOfChar (' ');
        // Upper case already here, so that the width measured below is that of the text drawn.
        const auto number = (space < 0 ? texts.value : texts.value.substring (0, space)).toUpperCase();
        const auto unit = space < 0 ? juce::String() : texts.value.substring (space + 1);

        const auto geometry = KnobGeometry::make (finish, d, size);
        const auto room = finish == Finish::outline ? 0.96f * r : (finish == Finish::window ? geometry.windowRadius : geometry.faceRadius);

        auto height = finish == Finish::outline ? k.numberPerDiameter * d : k.numberPerRoom * room;
        const auto width = fonts.get (true, height, 0.0f).getStringWidthFloat (number);
        const auto limit = k.numberWidthLimit * room;
        // Shrinks an overlong number in proportion, but to no less than 55 percent. A width of 125
        // against a limit of 100 scales the height by 0.8.
        if (width > limit && width > 0.0f)
            height *= std::max (limit / width, 0.55f);

        auto numberColour = valueColour;
        if (faceFinish && ! insideInk.isTransparent())
            numberColour = state.disabled ? ink.muted : (state.down ? (dark ? accent.darker (0.45f) : accent.interpolatedWith (juce::Colours::white, 0.35f)) : insideInk);

        // The number box is 1.2 heights tall. A lift of 0.6 centres it on the dial; 0.75 ends it
        // at cy + 0.45 height, exactly where the unit row starts.
        const auto lift = unit.isNotEmpty() ? 0.75f : 0.6f;
        inside (number, fonts.get (true, height, 0.0f), { cx - 0.9f * room, cy - lift * height, 1.8f * room, 1.2f * height }, numberColour);
        inside (unit, fonts.get (true, k.unitHeight, 0.16f), { cx - 0.8f * room, cy + 0.45f * height, 1.6f * room, 12.0f }, numberColour.withAlpha (dark ? 0.75f : 0.7f));
        plain (texts.sub, fonts.get (false, k.subHeight, 0.14f), { rowLeft, cy + r + k.subBelow, rowWidth, k.subRow }, ink.dim, juce::Justification::centred, true);
    }

    if (texts.lowLabel.isNotEmpty() || texts.highLabel.isNotEmpty())
    {
        const auto font = fonts.get (false, k.labelHeight, 0.1f);
        // The label boxes mirror each other: with r = 80 the low one ends at cx - 62, the high one
        // starts at cx + 62, and both are centred on cy + 68.8.
        plain (texts.lowLabel, font, { cx - 0.7f * r - 62.0f, cy + 0.86f * r - 6.0f, 56.0f, 12.0f }, ink.dim, juce::Justification::centredRight, true);
        plain (texts.highLabel, font, { cx + 0.7f * r + 6.0f, cy + 0.86f * r - 6.0f, 56.0f, 12.0f }, ink.dim, juce::Justification::centredLeft, true);
    }

    layout.shapes.push_back ({ cx - r, cy - r, d, d });
    return layout;
}
} // namespace tindrakit
