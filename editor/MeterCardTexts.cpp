/*
 * Lays out the meter card's texts as positioned items in canvas coordinates and draws nothing
 * itself. One part depends only on the reference state, the other on the readings, the delay and
 * the listen mode, so a caller can rebuild the live part alone. State 2 means a reference is heard
 * and 1 that it is silent; other values are labelled as not connected.
 */
#include "MeterCardTexts.h"

#include <DovaSettings.h>
#include <Palette.h>
#include <Parameters.h>
#include <PhaseEngine.h>

namespace cardtexts
{
namespace
{
    constexpr auto left = juce::Justification::centredLeft;
    constexpr auto right = juce::Justification::centredRight;
    constexpr auto centre = juce::Justification::centred;

    void add (tindra::Layout& l, const tindra::Fonts& fonts, const juce::String& text, bool bold, float size, float kerning, juce::Rectangle<float> area, int justification, juce::Colour colour)
    {
        // The values must stand in the field order of the layout's text type; items keep the order
        // of the calls.
        l.texts.push_back ({ text, fonts.get (bold, size, kerning), area, juce::Justification (justification), colour, false });
    }
} // namespace

juce::StringArray referenceMessage (int reference)
{
    if (reference == 1)
        return { "REFERENCE SILENT", "CORRELATION OFF" };
    if (reference == 0)
        return { "NO REFERENCE", "CORRELATION OFF" };
    return {};
}

tindra::Layout staticItems (const tindra::Fonts& fonts, int reference)
{
    const auto& p = tindra::palette();
    const auto present = reference == 2;

    tindra::Layout l;
    add (l, fonts, "REFERENCE", true, 11.0f, 0.16f, { 334, 316, 150, 16 }, left, p.text);
    add (l, fonts, present ? "LISTENING" : reference == 1 ? "SILENT"
                                                          : "NOT CONNECTED",
        true,
        11.0f,
        0.16f,
        { 496, 316, 130, 16 },
        right,
        present ? p.accent : p.textDim);

    if (present)
    {
        // The hit scope's legend: the track is drawn in the accent colour, the reference in white.
        add (l, fonts, "TRACK", true, 9.0f, 0.14f, { 356, 352, 46, 12 }, left, p.accent);
        add (l, fonts, "REFERENCE", true, 9.0f, 0.14f, { 424, 352, 90, 12 }, left, p.textDim);
    }
    else
    {
        const auto lines = referenceMessage (reference);
        // JUCE returns an empty string for an index out of range, so a state without a message,
        // such as -1, leaves both lines blank.
        add (l, fonts, lines[0], true, 13.0f, 0.12f, { 334, 365, 292, 18 }, centre, p.text);
        add (l, fonts, lines[1], false, 10.0f, 0.08f, { 334, 387, 292, 14 }, centre, p.textDim);
    }

    add (l, fonts, "CORRELATION", true, 10.5f, 0.16f, { 334, 424, 140, 14 }, left, p.textDim);
    // The three labels span the scale from 334 to 626. The box for 0 starts at 460 and is 40 wide,
    // so its centre, 480, is the middle.
    add (l, fonts, "-1", false, 9.5f, 0.06f, { 334, 460, 40, 12 }, left, p.textDim);
    add (l, fonts, "0", false, 9.5f, 0.06f, { 460, 460, 40, 12 }, centre, p.textDim);
    add (l, fonts, "+1", false, 9.5f, 0.06f, { 586, 460, 40, 12 }, right, p.textDim);
    // These labels share their left edges and widths with the values liveItems() puts 14 units
    // lower. Both rows must stay inside the editor's cardStrip, or its partial repaints would miss
    // them.
    add (l, fonts, "SHIFT", true, 9.5f, 0.14f, { 334, 487, 84, 12 }, left, p.textDim);
    add (l, fonts, "DISTANCE", true, 9.5f, 0.14f, { 416, 487, 136, 12 }, centre, p.textDim);
    add (l, fonts, "LISTEN", true, 9.5f, 0.14f, { 550, 487, 76, 12 }, right, p.textDim);
    return l;
}

tindra::Layout liveItems (const tindra::Fonts& fonts, const Inputs& in)
{
    const auto& p = tindra::palette();
    const auto present = in.reference == 2;
    // The flag counts only with a reference present, so one left set after the reference goes
    // cannot show a number.
    const auto valid = present && in.valid;

    tindra::Layout l;
    const auto readout = valid ? DovaParams::correlationText (in.correlation)
                               : juce::String (present ? "WAITING" : "OFF");
    // The number is set large and the words "WAITING" and "OFF" small, all in the same area.
    add (l, fonts, readout, true, valid ? 22.0f : 12.0f, 0.06f, { 474, 418, 152, 26 }, right, valid ? p.text : p.textDim);

    // SHIFT is the delay the engine applies; DISTANCE how far sound travels in that time.
    const auto fs = in.sampleRate > 0.0 ? in.sampleRate : 48000.0;
    // A sample rate of zero or less is replaced by 48000 above, which also keeps the division
    // below defined.
    const auto samples = PhaseEngine::delaySamples (fs, in.delayMs, in.fine);
    add (l, fonts, DovaParams::samplesText (samples), true, 11.0f, 0.06f, { 334, 501, 84, 15 }, left, p.text);
    // Converts the applied samples back to milliseconds, so the fine setting is included: 96
    // samples at 48000 are 2 ms.
    add (l, fonts, DovaParams::distanceText (samples / fs * 1000.0), true, 11.0f, 0.06f, { 416, 501, 136, 15 }, centre, p.textDim);

    const auto mode = in.listenMode;
    // "TRACK" stands for every mode other than sum and null test, but only off is dimmed.
    const auto listen = mode == (int) ListenMode::sum ? "SUM" : mode == (int) ListenMode::nullTest ? "NULL"
                                                                                                   : "TRACK";
    add (l, fonts, listen, true, 11.0f, 0.06f, { 550, 501, 76, 15 }, right, mode == (int) ListenMode::off ? p.textDim : p.text);
    return l;
}

tindra::Layout layout (const tindra::Fonts& fonts, const Inputs& inputs, int which)
{
    // Here 1 asks for the static part and 2 for the live part; other values give both, static
    // items first.
    if (which == 1)
        return staticItems (fonts, inputs.reference);
    if (which == 2)
        return liveItems (fonts, inputs);

    auto all = staticItems (fonts, inputs.reference);
    const auto live = liveItems (fonts, inputs);
    all.texts.insert (all.texts.end(), live.texts.begin(), live.texts.end());
    return all;
}
} // namespace cardtexts
