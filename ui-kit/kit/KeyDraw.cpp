/*
 * Paints keys in several finishes from the same inputs: finish, on, state and accent. The full
 * path is button: keyBody lays down the body, keyInk picks one ink for icon and caption, then a
 * lamp, if wanted, takes a column on the left before icon and text are placed. This code keeps
 * nothing between calls. Within a body the layers run from back to front, and their order matters
 * because many are translucent.
 */
#include "KeyDraw.h"

#include "CaptionLines.h"
#include "Inks.h"

#include <cmath>

namespace tindrakit
{
namespace
{
    juce::Colour white (float alpha) { return juce::Colours::white.withAlpha (alpha); }
    juce::Colour black (float alpha) { return juce::Colours::black.withAlpha (alpha); }

    bool isBright (juce::Colour c) { return c.getPerceivedBrightness() > 0.62f; }

    /** The one-pixel light line along a body's top edge, between its corners. */
    void topHighlight (juce::Graphics& g, juce::Rectangle<float> r, float corner)
    {
        // Flooring keeps the line in place when a press drops the body by half a unit: a top of 10
        // and one of 10.5 both give 11.
        g.fillRect (juce::Rectangle<float> (r.getX() + corner, std::floor (r.getY() + 1.0f), r.getWidth() - 2.0f * corner, 1.0f));
    }

    juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> r)
    {
        return { top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false };
    }

    /** The drop shadow of pill and pearl bodies: half a unit left, one down, one larger. */
    juce::Rectangle<float> shadowRect (juce::Rectangle<float> r)
    {
        return { r.getX() - 0.5f, r.getY() + 1.0f, r.getWidth() + 1.0f, r.getHeight() + 1.0f };
    }
} // namespace

juce::Colour Draw::accentOnWhite (juce::Colour c)
{
    // Each pass multiplies the channels by 1 / 1.25 = 0.8. White falls from 1.0 to 0.8, 0.64 and
    // 0.51, so it stops after three of the six passes allowed.
    for (int i = 0; i < 6 && c.getPerceivedBrightness() > 0.55f; ++i)
        c = c.darker (0.25f);
    return c;
}

// The order of the tests sets the priority: disabled beats on, and on beats hover. Pearl is
// handled first because its unlit body is light and needs dark ink; its ink ignores hover.
juce::Colour Draw::keyInk (Finish finish, bool on, const State& state, juce::Colour accent)
{
    const auto& ink = inks();

    if (finish == Finish::pearl)
    {
        const juce::Colour pearlInk (0xff24262c);
        if (state.disabled)
            return pearlInk.withAlpha (0.45f);
        if (on)
            return isBright (accent) ? juce::Colour (0xff15171b) : juce::Colours::white;
        return pearlInk;
    }

    if (state.disabled)
        return ink.muted;

    if (on)
    {
        // The ink follows the lit body. Graphite turns nearly white and takes dark ink, pill is
        // filled with the accent so its brightness decides, and window turns into a white pearl,
        // so the accent is darkened until it reads.
        switch (finish)
        {
            case Finish::graphite:
                return ink.onLight;
            case Finish::pill:
                return isBright (accent) ? ink.onLight : juce::Colours::white;
            case Finish::outline:
                return accent.interpolatedWith (juce::Colours::white, 0.25f);
            case Finish::window:
                return accentOnWhite (accent);
            case Finish::glass:
            case Finish::pearl:
            default:
                return juce::Colours::white;
        }
    }

    if (state.hover)
        return ink.light;

    const auto glassy = finish == Finish::glass || finish == Finish::window;
    return ink.light.withAlpha (glassy ? 0.92f : 0.86f);
}

// The fills are translucent, so what lies behind the key shows through. Hover uses less black and
// more white, which lightens the body.
void Draw::glassBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool on, const State& state, juce::Colour accent, float a)
{
    if (on)
    {
        // The glow reaches 2 units past the body and comes first, or it would lie over the other
        // layers. Adding 2 to the corner keeps both curves concentric.
        g.setColour (accent.withMultipliedAlpha (0.22f * a));
        g.fillRoundedRectangle (r.expanded (2.0f), corner + 2.0f);
    }

    g.setColour (black ((state.hover ? 0.16f : 0.22f) * a));
    g.fillRoundedRectangle (r, corner);
    g.setColour (white ((state.hover ? 0.18f : 0.12f) * a));
    g.fillRoundedRectangle (r, corner);

    if (on)
    {
        g.setColour (accent.withMultipliedAlpha (0.42f * a));
        g.fillRoundedRectangle (r, corner);
    }

    g.setGradientFill (vertical (white ((on ? 0.85f : 0.55f) * a), white ((on ? 0.4f : 0.16f) * a), r));
    // Pulling in by half the 1.2 stroke puts the rim's outer edge on r. The dark line below is
    // pushed out by half its own width and so sits just outside.
    g.drawRoundedRectangle (r.reduced (0.6f), corner, 1.2f);

    g.setColour (black (0.3f * a));
    g.drawRoundedRectangle (r.expanded (0.5f), corner + 0.5f, 1.0f);
}

void Draw::pearlBody (juce::Graphics& g, juce::Rectangle<float> r, float corner, bool on, const State& state, juce::Colour accent, float a)
{
    g.setColour (black (0.35f * a));
    g.fillRoundedRectangle (shadowRect (r), corner);

    if (on)
    {
        g.setColour (accent.withMultipliedAlpha (0.3f * a));
        g.fillRoundedRectangle (r.expanded (2.5f), corner + 2.5f);
        // The gradient is set after the glow because the body fill below uses whichever fill was
        // set last.
        g.setGradientFill (vertical (accent.brighter (0.15f).withMultipliedAlpha (a), accent.darker (0.12f).withMultipliedAlpha (a), r));
    }
    else
    {
        const auto top = state.hover ? juce::Colours::white : juce::Colour (0xfffbfbfc);
        const auto bottom = state.hover ? juce::Colour (0xffe9ebef) : juce::Colour (0xffdfe2e7);
        g.setGradientFill (vertical (top.withMultipliedAlpha (a), bottom.withMultipliedAlpha (a), r));
    }

    g.fillRoundedRectangle (r, corner);

    g.setColour (white ((on ? 0.45f : 0.95f) * a));
    topHighlight (g, r, corner);

    g.setColour ((on ? accent.darker (0.3f) : juce::Colour (0xffaeb2bb)).withMultipliedAlpha (a));
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
}

void Draw::keyBody (juce::Graphics& g, Finish finish, juce::Rectangle<float> area, bool on, const State& state, juce::Colour accent)
{
    const auto h = area.getHeight();
    // At a height of 24 this gives 12 for pill, 5 for graphite, 6 for outline and 7 for the
    // others. At 16 the caps no longer bind, and graphite gets 3.52.
    const auto corner = [&]
    {
        switch (finish)
        {
            case Finish::pill:
                return 0.5f * h;
            case Finish::graphite:
                return juce::jmin (0.22f * h, 5.0f);
            case Finish::outline:
                return juce::jmin (0.28f * h, 6.0f);
            case Finish::glass:
            case Finish::pearl:
            case Finish::window:
            default:
                return juce::jmin (0.3f * h, 7.0f);
        }
    }();

    // Whole physical pixels keep the one-pixel lines and outlines crisp at any zoom.
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
    // At scale 1.5, 10.3 becomes round (15.45) / 1.5 = 10. The lower limit of 0.25 on s rules out
    // a division by zero.
    const auto snap = [s] (float v)
    { return std::round (v * s) / s; };
    auto r = juce::Rectangle<float> (snap (area.getX()), snap (area.getY()), snap (area.getWidth()), snap (area.getHeight()));
    // Applied after snapping, so the press stays half a unit instead of being rounded away.
    if (state.down)
        r = r.translated (0.0f, 0.5f);

    // Each layer multiplies its own alpha by this, so a disabled body fades evenly.
    const auto a = state.disabled ? 0.45f : 1.0f;

    switch (finish)
    {
        case Finish::graphite:
        {
            g.setColour (black (0.5f * a));
            g.fillRoundedRectangle (r.translated (0.0f, 1.0f), corner);

            const auto top = on ? juce::Colour (0xfff2f3f5) : (state.hover ? juce::Colour (0xff34363c) : juce::Colour (0xff2b2d32));
            const auto bottom = on ? juce::Colour (0xffc9cbd0) : (state.hover ? juce::Colour (0xff1f2024) : juce::Colour (0xff18191c));
            g.setGradientFill (vertical (top.withMultipliedAlpha (a), bottom.withMultipliedAlpha (a), r));
            g.fillRoundedRectangle (r, corner);

            g.setColour (white ((on ? 1.0f : 0.13f) * a));
            topHighlight (g, r, corner);

            g.setColour (black (0.6f * a));
            g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
            break;
        }

        case Finish::pill:
            g.setColour (black (0.35f * a));
            g.fillRoundedRectangle (shadowRect (r), corner);
            g.setColour ((on ? accent : (state.hover ? juce::Colour (0xff2b2c31) : juce::Colour (0xff202125))).withMultipliedAlpha (a));
            g.fillRoundedRectangle (r, corner);
            if (! on)
            {
                g.setColour (white (0.06f * a));
                g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
            }
            break;

        case Finish::outline:
            g.setColour (black ((state.hover ? 0.55f : 0.45f) * a));
            g.fillRoundedRectangle (r, corner);
            if (on)
            {
                g.setColour (accent.withMultipliedAlpha (0.16f * a));
                g.fillRoundedRectangle (r, corner);
                g.setColour (accent.withMultipliedAlpha (a));
                g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.5f);
            }
            else
            {
                g.setColour (white ((state.hover ? 0.34f : 0.22f) * a));
                g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
            }
            break;

        case Finish::glass:
            glassBody (g, r, corner, on, state, accent, a);
            break;

        case Finish::pearl:
            pearlBody (g, r, corner, on, state, accent, a);
            break;

        case Finish::window:
            // Plain pearl when on: the window finish shows no accent body.
            if (on)
                pearlBody (g, r, corner, false, state, accent, a);
            else
                glassBody (g, r, corner, false, state, accent, a);
            break;

        default:
            break;
    }
}

void Draw::text (juce::Graphics& g, const KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour, float height)
{
    g.setColour (colour);
    // The height is only an upper limit: a caption split at one newline gets lines of 0.92 times
    // it, 12 becoming 11.04, and a line that is too wide shrinks further.
    for (auto& line : captionLines (fonts, text, area, height))
    {
        g.setFont (line.font);
        g.drawText (line.text, line.area, juce::Justification::centred, false);
    }
}

void Draw::button (juce::Graphics& g, const KitFonts& fonts, Finish finish, juce::Rectangle<float> area, const juce::String& text, bool on, const State& state, juce::Colour accent, Icon icon, bool lamp)
{
    // Lamp, icon and caption are laid out from area as passed, so the snapping and pressed offset
    // inside keyBody do not move them.
    keyBody (g, finish, area, on, state, accent);
    const auto ink = keyInk (finish, on, state, accent);

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    auto content = area;

    if (lamp)
    {
        // For a 100 x 24 key the column is 21.6 and the lamp 5.28 across, centred at x + 13.8.
        // Taking the smaller of w and 0.9 h keeps the column inside a narrow key.
        const auto column = juce::jmin (w, 0.9f * h);
        const auto d = juce::jmax (0.22f * h, 4.0f);
        const juce::Point<float> centre (x + 0.25f * h + juce::jmax (column - 0.25f * h, 0.0f) / 2.0f, y + h / 2.0f);

        // A disabled key shows its lamp as off even when it is on. The halo is filled before the
        // disc so that it lies underneath.
        if (on && ! state.disabled)
        {
            g.setColour (accent.withAlpha (0.35f));
            g.fillEllipse (juce::Rectangle<float> (2.2f * d, 2.2f * d).withCentre (centre));

            // Lit pearl and pill bodies already have the accent colour, so an accent lamp would
            // vanish on them; it takes a contrasting dark or white instead.
            switch (finish)
            {
                case Finish::pearl:
                case Finish::pill:
                    g.setColour (isBright (accent) ? juce::Colour (0xff15171b) : juce::Colours::white);
                    break;
                case Finish::graphite:
                    g.setColour (accent.darker (0.1f));
                    break;
                case Finish::outline:
                case Finish::glass:
                case Finish::window:
                default:
                    g.setColour (accent);
                    break;
            }
        }
        else
        {
            switch (finish)
            {
                case Finish::pearl:
                    g.setColour (black (0.22f));
                    break;
                case Finish::glass:
                case Finish::window:
                    g.setColour (white (0.35f));
                    break;
                case Finish::graphite:
                case Finish::pill:
                case Finish::outline:
                default:
                    g.setColour (white (0.18f));
                    break;
            }
        }

        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (centre));
        // At 100 x 24 this leaves 100 - 21.6 - 8.4 = 70 units for the content.
        content = { x + column, y, w - column - juce::jmin (w - column, 0.35f * h), h };
    }

    const auto t = juce::jlimit (9.0f, 12.0f, 0.42f * h);
    const auto fillIcon = [&] (float side, juce::Point<float> centre)
    {
        g.setColour (ink);
        g.fillPath (iconPath (icon, juce::Rectangle<float> (side, side).withCentre (centre)));
    };

    if (icon == Icon::none)
    {
        Draw::text (g, fonts, text, content, ink, t);
    }
    else if (text.isEmpty())
    {
        // A lone icon is centred in the whole key, even beside a lamp.
        fillIcon (0.62f * juce::jmin (w, h), area.getCentre());
    }
    else if (h >= 40.0f)
    {
        // Tall keys stack the icon over the caption.
        fillIcon (0.34f * h, { x + 0.5f * w, y + 0.38f * h });
        // At a height of 40 the icon spans 8.4 to 22 and the caption starts at 23.2, so the two do
        // not touch.
        Draw::text (g, fonts, text, { x, y + 0.58f * h, w, 0.32f * h }, ink, 10.5f);
    }
    else
    {
        // The icon's column is cut from content, not from area, so the icon stands to the right of
        // any lamp.
        const auto column = juce::jmin (content.getWidth(), 0.9f * h);
        fillIcon (0.42f * h, { content.getX() + column / 2.0f + 0.12f * h, content.getCentreY() });
        Draw::text (g, fonts, text, content.withTrimmedLeft (column), ink, t);
    }
}
} // namespace tindrakit
