#pragma once

#include <Fonts.h>
#include <MeterCard.h>

#include <memory>

/** Meter cards with texts laid out the way the window lays them out, and a sample hit-scope capture. */
namespace gallerycards
{
/** A card at its canvas place whose two text providers lay out the window's texts for the card's own reading. */
std::unique_ptr<motion::MeterCard> makeCard (SceneArt& art, const tindra::Fonts& fonts, int reference);

/** Hands the card a reading and, with a present reference, a capture of a drum hit a little late on the reference. */
void feed (motion::MeterCard& card, int reference, float presence, bool valid, float correlation);
} // namespace gallerycards
