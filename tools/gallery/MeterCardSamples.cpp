/*
 * Makes meter cards whose texts come from the card's current state, and fills them with a computed
 * drum hit. A card is made first and fed afterwards, so its text providers read whatever state
 * feed set last.
 */
#include "MeterCardSamples.h"

#include <MeterCardTexts.h>

#include <cmath>

namespace gallerycards
{
namespace
{
    // The window's own card texts, with the delay a gallery card shows.
    cardtexts::Inputs inputsFor (const motion::MeterCard::State& state)
    {
        cardtexts::Inputs in;
        in.reference = state.reference;
        in.correlation = state.correlation;
        in.valid = state.correlationValid;
        in.sampleRate = 48000.0;
        in.delayMs = 0.5f;
        return in;
    }

    // A decaying hit starting at column 30, where the trigger line stands.
    float hit (int column, int start, float size)
    {
        if (column < start)
            return 0.0f;
        const auto t = (float) (column - start);
        // Starts at 0 and fades by a factor of e every 40 columns. With size 0.9, three columns in
        // gives about 0.81.
        return size * std::exp (-t / 40.0f) * std::sin (t * 0.45f);
    }
} // namespace

std::unique_ptr<motion::MeterCard> makeCard (SceneArt& art, const tindra::Fonts& fonts, int)
{
    // The providers need the card, but are built before it exists. They share this slot, filled
    // once the card is made, and must not run earlier. Moving the unique_ptr later does not change
    // the card's address.
    auto self = std::make_shared<const motion::MeterCard*> (nullptr);
    auto card = std::make_unique<motion::MeterCard> (
        art,
        [self, &fonts]
        { return cardtexts::layout (fonts, inputsFor ((*self)->state), 1); },
        [self, &fonts]
        { return cardtexts::layout (fonts, inputsFor ((*self)->state), 2); });
    *self = card.get();
    return card;
}

void feed (motion::MeterCard& card, int reference, float presence, bool valid, float correlation)
{
    card.setState ({ reference, presence, valid, correlation });

    // Just reference 2 gets a capture; for other values the scope is left alone.
    if (reference != 2)
        return;

    auto& scope = card.scope;
    for (int j = 0; j < 256; ++j)
    {
        const auto a = hit (j, 30, 0.9f), b = hit (j + 1, 30, 0.9f);
        const auto r = hit (j, 36, 0.6f), q = hit (j + 1, 36, 0.6f);
        // Each column spans two neighbouring samples, widened by 0.01 both ways, so silence still
        // gives a band from -0.01 to 0.01.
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
