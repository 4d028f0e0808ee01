/*
 * Checks the header's text items, icons, dark keys, preset field and engage key in two ways.
 * Layout tests compare the areas, fonts and colours that layout() returns with exact numbers in
 * the widget's own coordinates. Painting tests render the widget or icon to an image and sample
 * single points chosen to lie on the face, the outline or the icon, mostly at both 1x and 2x.
 * Widget colours are expected as palette entries, so a new palette value needs no change here, but
 * moving a part of a widget can put a sample point on something else.
 */
#include "ui-kit/KitTestSupport.h"

#include <DarkKey.h>
#include <EngageKey.h>
#include <Icon.h>
#include <Palette.h>
#include <PresetField.h>

#include <gtest/gtest.h>

namespace
{
const tindra::Palette& p = tindra::palette();

// Shared by the construction tests. The title is what a screen reader announces, so it must be set
// even on a key that shows only an icon.
void expectWidgetBasics (juce::Button& b, const char* title)
{
    EXPECT_EQ (b.getName(), title);
    EXPECT_EQ (b.getTitle(), title);
    EXPECT_FALSE (b.getWantsKeyboardFocus());
    EXPECT_EQ (b.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}
} // namespace

//==============================================================================
TEST (TextItem, InkOfCentredTextLiesInsideItsArea)
{
    // The area spans 10 to 54 across and 20 to 48 down, so its centre is (32, 34).
    const tindra::TextItem item { "A>B", kittest::dmSans().get (true, 12.0f, 0.06f), { 10.0f, 20.0f, 44.0f, 28.0f }, juce::Justification::centred, p.text, true };
    const auto ink = item.ink();

    EXPECT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getCentreX(), item.area.getCentreX(), 1.0f);
    // The ink is the bounds of the letter shapes, not of the line. Capitals have no descenders and
    // sit a little off the line's middle, hence the wider tolerance than across.
    EXPECT_NEAR (ink.getCentreY(), item.area.getCentreY(), 2.0f);
    // The string's width includes the tracking after the last letter too, 0.06 x 12 = 0.72 units,
    // which leaves no ink.
    EXPECT_LE (ink.getWidth(), item.font.getStringWidthFloat (item.text));
    EXPECT_TRUE (item.area.contains (ink));

    auto empty = item;
    empty.text = {};
    EXPECT_TRUE (empty.ink().isEmpty());

    // A run too long for its area is curtailed, never drawn past it.
    auto longRun = item;
    longRun.text = "A NAME FAR TOO LONG FOR THIS BOX";
    // Set to the left, a run that is too long could only spill over on the right, the side checked
    // here.
    longRun.justification = juce::Justification::centredLeft;
    EXPECT_LE (longRun.ink().getRight(), longRun.area.getRight() + 0.5f);
}

TEST (Icons, EachDrawsInsideItsAreaAndNoneDrawsNothing)
{
    // Leaves a clear margin on all four sides of the 40 by 32 picture, so that a stray stroke
    // would land on the picture and be counted.
    const juce::Rectangle<float> area (11.0f, 7.0f, 18.0f, 18.0f);

    // Goes one value past the icons at each end: 0 and 10 must draw nothing, 1 to 9 must draw.
    for (int i = 0; i <= 10; ++i)
    {
        const auto icon = (tindra::Icon) i;
        const auto image = kittest::paint (40, 32, 2.0f, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
            { tindra::drawIcon (g, icon, area, juce::Colours::white); });

        // Pixels are halved back to units because the picture is painted at 2x. The area is
        // widened by half a unit, one pixel, so that a smoothed edge doesn't count as outside.
        int inside = 0, outside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++(area.expanded (0.5f).contains ((float) x / 2.0f, (float) y / 2.0f) ? inside : outside);

        const auto drawn = i >= 1 && i <= 9;
        EXPECT_EQ (inside > 40, drawn) << i;
        EXPECT_EQ (outside, 0) << i;
    }
}

TEST (Icons, PreviousAndNextMirrorEachOther)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 18.0f, 18.0f);
    const auto draw = [&] (tindra::Icon icon)
    { return kittest::paint (18, 18, 2.0f, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
          { tindra::drawIcon (g, icon, area, juce::Colours::white); }); };

    // The 18-unit icon is 36 pixels wide at 2x, with its centre at pixel 18. The two points tested
    // lie five pixels to either side on the middle row, where a chevron has its tip on one side
    // and is open on the other.
    const auto previous = draw (tindra::Icon::previous), next = draw (tindra::Icon::next);
    // The chevron's tip: left of centre for previous, right for next.
    EXPECT_GT (previous.getPixelAt (13, 18).getAlpha(), 200);
    EXPECT_EQ (previous.getPixelAt (23, 18).getAlpha(), 0);
    EXPECT_GT (next.getPixelAt (23, 18).getAlpha(), 200);
    EXPECT_EQ (next.getPixelAt (13, 18).getAlpha(), 0);
}

//==============================================================================
TEST (DarkKey, Construction)
{
    // The last argument is the caption. Left empty, the key shows its icon alone and is still
    // named by its title.
    tindra::DarkKey key (kittest::dmSans(), "Previous preset", tindra::Icon::previous, {});
    expectWidgetBasics (key, "Previous preset");
    EXPECT_FALSE (key.lit);
}

TEST (DarkKey, LayoutHoldsTheCaptionAndTheBox)
{
    tindra::DarkKey menu (kittest::dmSans(), "Menu", tindra::Icon::menu, {});
    menu.setBounds (240, 6, 28, 28);
    const auto iconOnly = menu.layout();
    EXPECT_TRUE (iconOnly.texts.empty());
    ASSERT_EQ (iconOnly.shapes.size(), 1u);
    // The key stands at (240, 6) in its parent, but the layout starts at (0, 0): areas are in the
    // key's own coordinates.
    EXPECT_EQ (iconOnly.shapes[0].area, juce::Rectangle<float> (0, 0, 28, 28));
    EXPECT_EQ (iconOnly.shapes[0].kind, 0);

    tindra::DarkKey copy (kittest::dmSans(), "A>B", tindra::Icon::none, "A>B");
    copy.setBounds (748, 6, 44, 28);

    // Being lit changes the caption's colour and nothing else that is checked here.
    for (auto lit : { false, true })
    {
        copy.lit = lit;
        const auto l = copy.layout();
        ASSERT_EQ (l.texts.size(), 1u);
        const auto& t = l.texts[0];
        EXPECT_EQ (t.text, "A>B");
        // Compares pointers, so the caption must use the very typeface object the kit hands out,
        // not an equal one loaded again.
        EXPECT_EQ (t.font.getTypefacePtr(), kittest::dmSans().bold);
        EXPECT_FLOAT_EQ (t.font.getHeight(), 12.0f);
        EXPECT_FLOAT_EQ (t.font.getExtraKerningFactor(), 0.06f);
        EXPECT_EQ (t.area, juce::Rectangle<float> (0, 0, 44, 28));
        EXPECT_EQ (t.justification, juce::Justification::centred);
        EXPECT_EQ (t.colour, lit ? p.textOnLight : p.text);
        EXPECT_TRUE (t.flag);
        EXPECT_EQ (l.shapes.size(), 1u);
    }
}

TEST (DarkKey, FacesAndInks)
{
    struct Case
    {
        const char* name;
        bool lit, enabled;
        juce::Button::ButtonState state;
        juce::Colour face;
    };

    // The framework reports a pressed button as highlighted too.
    const Case cases[] = {
        { "plain", false, true, juce::Button::buttonNormal, p.surface },
        { "hover", false, true, juce::Button::buttonOver, p.surfaceHover },
        { "pressed", false, true, juce::Button::buttonDown, p.surfaceHover.darker (0.15f) },
        { "lit", true, true, juce::Button::buttonNormal, p.text },
        { "lit pressed", true, true, juce::Button::buttonDown, p.text.darker (0.15f) },
        { "disabled", false, false, juce::Button::buttonNormal, p.surface.withAlpha (0.6f) },
    };

    for (float scale : { 1.0f, 2.0f })
    {
        for (auto& c : cases)
        {
            tindra::DarkKey key (kittest::dmSans(), "Menu", tindra::Icon::menu, {});
            key.setBounds (0, 0, 28, 28);
            key.lit = c.lit;
            key.setEnabled (c.enabled);
            // Set last, because a JUCE button works out its state afresh when it is enabled or
            // disabled, which would undo a state set earlier.
            key.setState (c.state);
            const auto image = kittest::paint (key, scale);

            // A point near the left side, clear of both the outline and the icon, where the face
            // shows alone.
            EXPECT_TRUE (kittest::near (kittest::at (image, scale, 4, 9), c.face)) << c.name << " at " << scale;

            // The middle bar of the menu icon, solid at 2x: 1.6 units across the key's centre line.
            if (scale == 2.0f)
            {
                // The bar runs from y = 13.2 to 14.8. A pixel row at 2x is half a unit high, so
                // the one from 14 to 14.5 is wholly covered; at 1x the row from 14 to 15 is
                // covered only in part and would show a blend.
                const auto ink = c.lit ? p.textOnLight : p.text.withAlpha (c.enabled ? 1.0f : 0.35f);
                // A disabled key's ink is translucent, so the expected colour is the ink laid over
                // the face. For an enabled, unlit key the ink is opaque and this gives the ink
                // itself.
                EXPECT_TRUE (kittest::near (kittest::at (image, scale, 14, 14), c.face.overlaidWith (ink), 3)) << c.name;
            }
        }
    }
}

TEST (DarkKey, OutlineOnlyWhenUnlit)
{
    for (auto lit : { false, true })
    {
        tindra::DarkKey key (kittest::dmSans(), "A", tindra::Icon::none, "A");
        key.setBounds (0, 0, 28, 28);
        key.lit = lit;
        // Row 28 of 56 is halfway down, away from the corners. A lit key must show its own face
        // colour even at the edge.
        const auto image = kittest::paint (key, 2.0f);
        // The outline runs along x = 0.5 .. 1.5 units at 2x: pixel 1 lies on it.
        EXPECT_TRUE (kittest::near (image.getPixelAt (1, 28), lit ? p.text : p.edge, 20)) << lit;
    }
}

//==============================================================================
TEST (PresetField, Construction)
{
    tindra::PresetField field (kittest::dmSans());
    expectWidgetBasics (field, "Preset");
    EXPECT_TRUE (field.preset.isEmpty());
    EXPECT_TRUE (field.origin.isEmpty());
}

TEST (PresetField, NameAndOriginWidths)
{
    // The same font the field uses for its origin, rebuilt here to measure the expected widths. If
    // the field's origin font changes, this one must change with it.
    const auto originFont = kittest::dmSans().get (true, 9.0f, 0.18f);

    struct Case
    {
        int width;
        const char* origin;
    };

    // The narrow cases test the lower limit. At width 0 without an origin, 0 - 12 is first held at
    // 0, then 26 + 4 is taken off, and the resulting -30 is held at 0 again, so the name's area
    // never gets a negative width.
    for (auto c : { Case { 200, "Factory" }, Case { 216, "USER" }, Case { 200, "" }, Case { 60, "Factory" }, Case { 0, "" } })
    {
        tindra::PresetField field (kittest::dmSans());
        field.setBounds (304, 6, c.width, 28);
        field.preset = "Drums / Snare top";
        field.origin = c.origin;

        const auto l = field.layout();
        ASSERT_EQ (l.texts.size(), 2u);
        const auto& name = l.texts[0];
        const auto& origin = l.texts[1];
        // Measured in capitals, as that is how the origin is shown. An empty origin still takes
        // the 4 spare units.
        const auto ow = originFont.getStringWidthFloat (juce::String (c.origin).toUpperCase()) + 4.0f;
        const auto w = (float) c.width;

        EXPECT_EQ (name.text, "DRUMS / SNARE TOP");
        EXPECT_FLOAT_EQ (name.area.getX(), 12.0f);
        // 12 margin, the name, then 26 plus the origin's width and its 4 spare pixels.
        EXPECT_FLOAT_EQ (name.area.getWidth(), juce::jmax (juce::jmax (w - 12.0f, 0.0f) - (26.0f + ow), 0.0f)) << c.width << c.origin;
        EXPECT_EQ (name.area.getHeight(), 28.0f);
        EXPECT_EQ (name.justification, juce::Justification::centredLeft);
        EXPECT_EQ (name.colour, p.text);
        EXPECT_FALSE (name.flag);
        EXPECT_FLOAT_EQ (name.font.getHeight(), 13.0f);
        EXPECT_FLOAT_EQ (name.font.getExtraKerningFactor(), 0.06f);

        EXPECT_EQ (origin.text, juce::String (c.origin).toUpperCase());
        // Unlike the name's width, this position has no lower limit: at width 0 without an origin
        // it is 0 - 12 - 4 = -16.
        EXPECT_FLOAT_EQ (origin.area.getX(), w - 12.0f - ow);
        EXPECT_FLOAT_EQ (origin.area.getWidth(), ow);
        EXPECT_EQ (origin.justification, juce::Justification::centredRight);
        EXPECT_EQ (origin.colour, p.textDim);
        EXPECT_FALSE (origin.flag);

        ASSERT_EQ (l.shapes.size(), 1u);
        EXPECT_EQ (l.shapes[0].area, juce::Rectangle<float> (0, 0, w, 28));
    }

    // The worked case: 200 - 12 - 26 - width of "FACTORY" - 4.
    tindra::PresetField field (kittest::dmSans());
    field.setBounds (0, 0, 200, 28);
    field.origin = "FACTORY";
    EXPECT_FLOAT_EQ (field.layout().texts[0].area.getWidth(), 200.0f - 12.0f - 26.0f - originFont.getStringWidthFloat ("FACTORY") - 4.0f);
    // Without an origin the name still leaves 26 + 4 free on its right.
    field.origin = {};
    // The name starts at 12 and is 200 - 12 - 26 - 4 = 158 wide, so it ends at 170.
    EXPECT_FLOAT_EQ (field.layout().texts[0].area.getRight(), 200.0f - 30.0f);
}

TEST (PresetField, FacesAndALongNameStaysInItsArea)
{
    struct Case
    {
        juce::Button::ButtonState state;
        juce::Colour face;
    };

    for (float scale : { 1.0f, 2.0f })
    {
        // A pressed field darkens the plain surface, whereas a pressed dark key darkens the hover
        // colour.
        for (auto c : { Case { juce::Button::buttonNormal, p.surface }, Case { juce::Button::buttonOver, p.surfaceHover }, Case { juce::Button::buttonDown, p.surface.darker (0.15f) } })
        {
            tindra::PresetField field (kittest::dmSans());
            field.setBounds (0, 0, 216, 28);
            field.preset = "A very long preset name that cannot possibly fit in the field";
            field.origin = "USER";
            field.setState (c.state);
            const auto image = kittest::paint (field, scale);

            // x = 6 lies in the 12-unit margin before the name, so no letter can cover it.
            EXPECT_TRUE (kittest::near (kittest::at (image, scale, 6, 14), c.face)) << c.state << " at " << scale;
            // The gap between the squeezed name and the origin shows only the face.
            const auto gapX = field.layout().texts[0].area.getRight() + 7.0f;
            // The name ends 26 units before the origin's width and the origin starts 12 before it,
            // which leaves a gap of 14; 7 past the name is its middle. Three heights are sampled
            // so that a letter running over is caught wherever its strokes lie.
            for (float y : { 8.0f, 14.0f, 20.0f })
                EXPECT_TRUE (kittest::near (kittest::at (image, scale, gapX, y), c.face)) << c.state << " at " << scale;
        }
    }
}

//==============================================================================
TEST (EngageKey, ConstructionAndLayout)
{
    tindra::EngageKey key (kittest::dmSans());
    expectWidgetBasics (key, "Engage");
    EXPECT_TRUE (key.engaged);
    // Without a handler the callback is empty, so the key has to test it before calling.
    EXPECT_FALSE ((bool) key.onRightClick);

    key.setBounds (800, 552, 136, 40);
    const auto l = key.layout();
    ASSERT_EQ (l.texts.size(), 1u);
    EXPECT_EQ (l.texts[0].text, "ENGAGE");
    EXPECT_EQ (l.texts[0].font.getTypefacePtr(), kittest::dmSans().bold);
    EXPECT_FLOAT_EQ (l.texts[0].font.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (l.texts[0].font.getExtraKerningFactor(), 0.16f);
    // The word is set to the right and ends at 86, 14 units before the disc's box at 100.
    EXPECT_EQ (l.texts[0].area, juce::Rectangle<float> (0, 0, 86, 40));
    EXPECT_EQ (l.texts[0].justification, juce::Justification::centredRight);
    EXPECT_EQ (l.texts[0].colour, p.text);
    EXPECT_FALSE (l.texts[0].flag);
    ASSERT_EQ (l.shapes.size(), 1u);
    // The box is centred in the height, (40 - 34) / 2 = 3, and ends 2 units before the right edge,
    // which puts the disc's centre at (117, 20). The tests below aim at that point.
    EXPECT_EQ (l.shapes[0].area, juce::Rectangle<float> (100, 3, 34, 34));
    EXPECT_EQ (l.shapes[0].kind, 1);
}

TEST (EngageKey, OnlyTheSquareAroundTheDiscIsHit)
{
    // The square that can be hit is the disc's box grown by 4 on each side: 100 - 4 = 96 and 134 +
    // 4 = 138 across, 3 - 4 = -1 and 37 + 4 = 41 down. It reaches slightly past the key's own
    // bounds, but leaves out the word, where x = 40 and 85 lie.
    tindra::EngageKey key (kittest::dmSans());
    key.setBounds (0, 0, 136, 40);

    struct Case
    {
        int x, y;
        bool hit;
    };

    // The square runs from (96, -1) to (138, 41), left and top edges included; the disc starts at x 100.
    for (auto c : { Case { 117, 20, true }, Case { 98, 20, true }, Case { 96, 20, true }, Case { 95, 20, false }, Case { 117, 0, true }, Case { 117, 39, true }, Case { 40, 20, false }, Case { 85, 20, false } })
        EXPECT_EQ (key.hitTest (c.x, c.y), c.hit) << c.x << "," << c.y;

    // An odd height puts the square's top on a half unit.
    key.setSize (136, 41);
    // The disc's top is now at (41 - 34) / 2 = 3.5 and the square's at -0.5, so -1 falls outside
    // and 0 inside.
    EXPECT_FALSE (key.hitTest (117, -1));
    EXPECT_TRUE (key.hitTest (117, 0));

    // A key told to ignore clicks lets them through, disc included.
    juce::Component parent;
    // JUCE looks for a component at a point only among visible ones, so the parent must be shown
    // as well as the key.
    parent.setBounds (0, 0, 200, 60);
    parent.setVisible (true);
    parent.addAndMakeVisible (key);
    EXPECT_EQ (parent.getComponentAt (117, 20), &key);
    // JUCE's default hitTest is what honours this setting. A key with a hitTest of its own must
    // check it too, or it would go on catching clicks.
    key.setInterceptsMouseClicks (false, false);
    EXPECT_EQ (parent.getComponentAt (117, 20), &parent);
}

TEST (EngageKey, RightClickCallsBackAndNeverPresses)
{
    tindra::EngageKey key (kittest::dmSans());
    key.setBounds (0, 0, 136, 40);
    // The framework only presses a visible button.
    key.setVisible (true);
    int rightClicks = 0, clicks = 0;
    key.onClick = [&]
    { ++clicks; };

    const auto right = kittest::mouseEvent (key, { 117, 20 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));

    // Without a callback nothing at all happens.
    key.mouseDown (right);
    // Calling an empty std::function would throw, so this also shows that the key checks for a
    // handler. The right click isn't passed on to the button either, or the state would be down.
    EXPECT_EQ (key.getState(), juce::Button::buttonNormal);

    key.onRightClick = [&]
    { ++rightClicks; };
    key.mouseDown (right);
    EXPECT_EQ (rightClicks, 1);
    // The key leaves its state, engaged and the toggle as they were; what a right click does is up
    // to the handler.
    EXPECT_EQ (key.getState(), juce::Button::buttonNormal);
    EXPECT_TRUE (key.engaged);
    EXPECT_FALSE (key.getToggleState());
    EXPECT_EQ (clicks, 0);

    // A plain press goes to the button.
    key.mouseDown (kittest::mouseEvent (key, { 117, 20 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    // The state shows the press. The click count isn't checked, since a JUCE button by default
    // clicks on release and no release is sent.
    EXPECT_EQ (key.getState(), juce::Button::buttonDown);
    EXPECT_EQ (rightClicks, 1);
}

TEST (EngageKey, DiscAndIcon)
{
    struct Case
    {
        const char* name;
        bool engaged;
        juce::Button::ButtonState state;
        juce::Colour disc, icon;
    };

    // Pressing darkens the disc only while engaged. A bypassed key looks the same pressed as
    // hovered, and its icon stays dim throughout.
    const Case cases[] = {
        { "engaged", true, juce::Button::buttonNormal, p.text, p.textOnLight },
        { "engaged pressed", true, juce::Button::buttonDown, p.text.darker (0.15f), p.textOnLight },
        { "bypassed", false, juce::Button::buttonNormal, p.surface, p.textDim },
        { "bypassed hover", false, juce::Button::buttonOver, p.surfaceHover, p.textDim },
        { "bypassed pressed", false, juce::Button::buttonDown, p.surfaceHover, p.textDim },
    };

    for (float scale : { 1.0f, 2.0f })
    {
        for (auto& c : cases)
        {
            tindra::EngageKey key (kittest::dmSans());
            key.setBounds (0, 0, 136, 40);
            key.engaged = c.engaged;
            key.setState (c.state);
            const auto image = kittest::paint (key, scale);

            // Disc centre (117, 20); the icon reaches 8.5 units from it, the disc 17.
            EXPECT_TRUE (kittest::near (kittest::at (image, scale, 117, 32), c.disc)) << c.name << " at " << scale;
            // Like (117, 32) above, this point is 12 units from the centre, beyond the icon's 8.5
            // and within the disc's 17.
            EXPECT_TRUE (kittest::near (kittest::at (image, scale, 105, 20), c.disc)) << c.name << " at " << scale;
            // Outside the disc, left of the word's area: nothing drawn.
            EXPECT_EQ (kittest::at (image, scale, 90, 2).getAlpha(), 0) << c.name;

            if (scale == 2.0f)
            {
                // Four units above the centre, on the icon. It is sampled only at 2x, where a thin
                // stroke can fill a whole pixel instead of blending with the disc.
                EXPECT_TRUE (kittest::near (kittest::at (image, scale, 117, 16), c.icon, 3)) << c.name;
            }
        }
    }
}
