/*
 * Turns linear peaks into two rows of dots and a dB readout that rise at once and fall at a
 * limited rate. push updates the stored levels and marks only the rectangles whose dots or text
 * changed; paint then redraws from those levels, taking its text from layout. The dot positions
 * also shape rowCentre, the repaint areas, the layout box and the clip test in paint, so change
 * them together.
 */
#include "LedMeter.h"

#include "Palette.h"

#include <cmath>

namespace tindra
{
namespace
{
    constexpr int segments = 16;
    constexpr float firstX = 14.0f, pitch = 6.6f, diameter = 4.0f;

    float toDb (float peak)
    {
        // Zero, negative and NaN peaks fail the test and give the -100 dB floor, so the logarithm
        // sees only positive values; a peak of 0.5 gives about -6 dB.
        return peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), -100.0f) : -100.0f;
    }

    // Halves round away from zero, and a rounded zero never shows its sign.
    juce::String oneDecimal (float x)
    {
        const auto r = std::round (x * 10.0f) / 10.0f;
        return r == 0.0f ? juce::String ("0.0") : juce::String (r, 1);
    }
} // namespace

// Only a reference to the fonts is kept, so they must outlive the meter.
LedMeter::LedMeter (const Fonts& fontsToUse, const juce::String& captionToShow)
    : fonts (fontsToUse)
    , caption (captionToShow)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (true);
}

int LedMeter::litCount (float db)
{
    // Each segment stands for 3 dB between -48 and 0: -24 dB gives 16 * 0.5 = 8, and levels above
    // 0 stay at 16.
    return juce::roundToInt (16.0f * juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 48.0f));
}

juce::String LedMeter::readoutText (float db)
{
    return db <= -48.5f ? juce::String ("-INF DB") : oneDecimal (db) + " DB";
}

float LedMeter::rowCentre (bool right, int height)
{
    return (float) height / 2.0f + (right ? 4.0f : -5.0f);
}

juce::Rectangle<int> LedMeter::segmentRepaintArea (int fromCount, int toCount, float centre)
{
    // Only segments low to high - 1 change: going from 7 to 10 covers dots 7 to 9, x 57 to 77. The
    // 3 pixel reach leaves one pixel around the dot's radius of 2 for smoothed edges.
    const auto low = juce::jmin (fromCount, toCount), high = juce::jmax (fromCount, toCount);
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (firstX + pitch * (float) low - 3.0f),
        (int) std::floor (centre - 3.0f),
        (int) std::ceil (firstX + pitch * (float) (high - 1) + 3.0f),
        (int) std::ceil (centre + 3.0f));
}

juce::Rectangle<int> LedMeter::readoutRepaintArea (int width, int height)
{
    const auto h = (float) height;
    return juce::Rectangle<int>::leftTopRightBottom (0, (int) std::floor (h - 15.0f), width, (int) std::ceil (h - 2.0f));
}

void LedMeter::push (float peakLeft, float peakRight, double seconds)
{
    // Taken before the levels move, since the repaints below compare old and new.
    const auto leftBefore = litCount (leftDb), rightBefore = litCount (rightDb);
    const auto textBefore = readoutText (readoutDb);
    const auto maxFall = (float) (seconds * 26.0);

    const auto follow = [maxFall] (float level, float peak)
    {
        const auto db = toDb (peak);
        // A rise is taken at once; a fall is at most 26 dB per second and stops at the new peak,
        // so 0.1 s of silence brings -10 to -12.6 dB.
        return level > db ? juce::jmax (level - maxFall, db) : db;
    };

    leftDb = follow (leftDb, peakLeft);
    rightDb = follow (rightDb, peakRight);
    readoutDb = juce::jmax (rightDb, leftDb);

    const auto leftAfter = litCount (leftDb), rightAfter = litCount (rightDb);

    if (leftAfter != leftBefore)
        repaint (segmentRepaintArea (leftBefore, leftAfter, rowCentre (false, getHeight())));
    if (rightAfter != rightBefore)
        repaint (segmentRepaintArea (rightBefore, rightAfter, rowCentre (true, getHeight())));
    if (readoutText (readoutDb) != textBefore)
        repaint (readoutRepaintArea (getWidth(), getHeight()));
}

Layout LedMeter::layout() const
{
    const auto& p = palette();
    const auto w = (float) getWidth(), h = (float) getHeight();

    Layout l;
    l.texts.push_back ({ caption, fonts.get (true, 11.0f, 0.16f), { 0.0f, 2.0f, w, 14.0f }, juce::Justification::centred, p.text, true });
    l.texts.push_back ({ readoutText (readoutDb), fonts.get (false, 10.0f, 0.1f), { 0.0f, h - 15.0f, w, 13.0f }, juce::Justification::centred, p.textDim, true });
    l.texts.push_back ({ "L", fonts.get (true, 7.5f, 0.0f), { 0.0f, h / 2.0f - 10.0f, 8.0f, 10.0f }, juce::Justification::centredLeft, p.textDim, false });
    l.texts.push_back ({ "R", fonts.get (true, 7.5f, 0.0f), { 0.0f, h / 2.0f - 1.0f, 8.0f, 10.0f }, juce::Justification::centredLeft, p.textDim, false });
    l.shapes.push_back ({ { 11.5f, h / 2.0f - 7.5f, 104.0f, 14.0f }, 0 });
    return l;
}

void LedMeter::paint (juce::Graphics& g)
{
    const auto& p = palette();
    g.fillAll (p.canvas);

    const auto clip = g.getClipBounds();
    const auto h = (float) getHeight();
    const auto unlit = p.text.withAlpha (0.22f);

    for (auto right : { false, true })
    {
        // Partial repaints touch one row at a time; skip the row the clip misses.
        const auto shift = right ? 9.0f : 0.0f;
        if ((float) clip.getY() > h / 2.0f - 2.0f + shift || (float) clip.getBottom() < h / 2.0f - 8.0f + shift)
            continue;

        const auto count = litCount (right ? rightDb : leftDb);
        const auto centre = rowCentre (right, getHeight());

        for (int j = 0; j < segments; ++j)
        {
            // The last dot takes the accent colour, so it shows only when all sixteen are lit.
            g.setColour (j < count ? (j == segments - 1 ? p.accent : p.text) : unlit);
            g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ({ firstX + pitch * (float) j, centre }));
        }
    }

    for (auto& t : layout().texts)
    {
        g.setColour (t.colour);
        g.setFont (t.font);
        g.drawText (t.text, t.area, t.justification, false);
    }
}
} // namespace tindra
