#include "MeterCardSamples.h"

#include <Palette.h>

#include <cmath>

namespace gallerycards
{
namespace
{
    tindra::TextItem text (const tindra::Fonts& fonts, const juce::String& s, bool bold, float size, float kerning, juce::Rectangle<float> area, juce::Justification j, juce::Colour colour)
    {
        return { s, fonts.get (bold, size, kerning), area, j, colour, false };
    }

    tindra::Layout staticTexts (const tindra::Fonts& fonts, const motion::MeterCard::State& state)
    {
        const auto& p = tindra::palette();
        const auto present = state.reference == 2;
        const auto left = juce::Justification::centredLeft, right = juce::Justification::centredRight, centre = juce::Justification::centred;

        tindra::Layout l;
        l.texts.push_back (text (fonts, "REFERENCE", true, 11.0f, 0.16f, { 334, 316, 150, 16 }, left, p.text));
        l.texts.push_back (text (fonts, present ? "LISTENING" : state.reference == 1 ? "SILENT"
                                                                                     : "NOT CONNECTED",
            true,
            11.0f,
            0.16f,
            { 496, 316, 130, 16 },
            right,
            present ? p.accent : p.textDim));

        if (present)
        {
            l.texts.push_back (text (fonts, "TRACK", true, 9.0f, 0.14f, { 356, 352, 46, 12 }, left, p.accent));
            l.texts.push_back (text (fonts, "REFERENCE", true, 9.0f, 0.14f, { 424, 352, 90, 12 }, left, p.textDim));
        }
        else
        {
            l.texts.push_back (text (fonts, state.reference == 1 ? "REFERENCE SILENT" : "NO REFERENCE", true, 13.0f, 0.12f, { 334, 365, 292, 18 }, centre, p.text));
            l.texts.push_back (text (fonts, "CORRELATION OFF", false, 10.0f, 0.08f, { 334, 387, 292, 14 }, centre, p.textDim));
        }

        l.texts.push_back (text (fonts, "CORRELATION", true, 10.5f, 0.16f, { 334, 424, 140, 14 }, left, p.textDim));
        l.texts.push_back (text (fonts, "-1", false, 9.5f, 0.06f, { 334, 460, 40, 12 }, left, p.textDim));
        l.texts.push_back (text (fonts, "0", false, 9.5f, 0.06f, { 460, 460, 40, 12 }, centre, p.textDim));
        l.texts.push_back (text (fonts, "+1", false, 9.5f, 0.06f, { 586, 460, 40, 12 }, right, p.textDim));
        l.texts.push_back (text (fonts, "SHIFT", true, 9.5f, 0.14f, { 334, 487, 84, 12 }, left, p.textDim));
        l.texts.push_back (text (fonts, "DISTANCE", true, 9.5f, 0.14f, { 416, 487, 136, 12 }, centre, p.textDim));
        l.texts.push_back (text (fonts, "LISTEN", true, 9.5f, 0.14f, { 550, 487, 76, 12 }, right, p.textDim));
        return l;
    }

    tindra::Layout liveTexts (const tindra::Fonts& fonts, const motion::MeterCard::State& state)
    {
        const auto& p = tindra::palette();
        const auto valid = state.reference == 2 && state.correlationValid;
        const auto c = std::round (state.correlation * 100.0f) / 100.0f;
        const auto readout = valid ? (c > 0.0f ? "+" : "") + juce::String (c == 0.0f ? 0.0f : c, 2) : state.reference == 2 ? juce::String ("WAITING")
                                                                                                                           : juce::String ("OFF");

        tindra::Layout l;
        l.texts.push_back (text (fonts, readout, true, valid ? 22.0f : 12.0f, 0.06f, { 474, 418, 152, 26 }, juce::Justification::centredRight, valid ? p.text : p.textDim));
        l.texts.push_back (text (fonts, "24 SMP", true, 11.0f, 0.06f, { 334, 501, 84, 15 }, juce::Justification::centredLeft, p.text));
        l.texts.push_back (text (fonts, "17.2 CM", true, 11.0f, 0.06f, { 416, 501, 136, 15 }, juce::Justification::centred, p.textDim));
        l.texts.push_back (text (fonts, "TRACK", true, 11.0f, 0.06f, { 550, 501, 76, 15 }, juce::Justification::centredRight, p.textDim));
        return l;
    }

    // A decaying hit starting at column 30, where the trigger line stands.
    float hit (int column, int start, float size)
    {
        if (column < start)
            return 0.0f;
        const auto t = (float) (column - start);
        return size * std::exp (-t / 40.0f) * std::sin (t * 0.45f);
    }
} // namespace

std::unique_ptr<motion::MeterCard> makeCard (SceneArt& art, const tindra::Fonts& fonts, int)
{
    auto self = std::make_shared<const motion::MeterCard*> (nullptr);
    auto card = std::make_unique<motion::MeterCard> (
        art,
        [self, &fonts]
        { return staticTexts (fonts, (*self)->state); },
        [self, &fonts]
        { return liveTexts (fonts, (*self)->state); });
    *self = card.get();
    return card;
}

void feed (motion::MeterCard& card, int reference, float presence, bool valid, float correlation)
{
    card.setState ({ reference, presence, valid, correlation });

    if (reference != 2)
        return;

    auto& scope = card.scope;
    for (int j = 0; j < 256; ++j)
    {
        const auto a = hit (j, 30, 0.9f), b = hit (j + 1, 30, 0.9f);
        const auto r = hit (j, 36, 0.6f), q = hit (j + 1, 36, 0.6f);
        scope.trackMin[j] = juce::jmin (a, b) - 0.01f;
        scope.trackMax[j] = juce::jmax (a, b) + 0.01f;
        scope.referenceMin[j] = juce::jmin (r, q) - 0.01f;
        scope.referenceMax[j] = juce::jmax (r, q) + 0.01f;
    }
    scope.trackPeak = 0.9f;
    scope.referencePeak = 0.6f;
    scope.valid = true;
    card.overlay = {};
}
} // namespace gallerycards
