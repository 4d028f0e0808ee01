/*
 * Pins the shared colour table and the font lookup to fixed expected values. The palette is
 * checked colour by colour against literal ARGB numbers, while fonts are built through `get (bold,
 * height, tracking)`, once without typefaces and once with the test kit's embedded pair.
 */
#include "ui-kit/KitTestSupport.h"

#include <Fonts.h>
#include <Palette.h>

#include <gtest/gtest.h>

TEST (Palette, TwelveColoursInOrder)
{
    const auto& p = tindra::palette();
    const juce::Colour* colours[] = { &p.canvas, &p.surface, &p.surfaceHover, &p.edge, &p.text, &p.textDim, &p.textOnLight, &p.accent, &p.amber, &p.background, &p.outline, &p.separator };
    const juce::uint32 argb[] = { 0xff000000, 0xff1b1b1d, 0xff2a2a2e, 0xff2e2e33, 0xfff4f4f4, 0xffa9abb0, 0xff000000, 0xff38c8dc, 0xffffb020, 0xff121214, 0xff34353a, 0xff2a2b30 };

    // Twelve colours and nothing else: a member added to the struct stops the build here until
    // both lists cover it.
    static_assert (sizeof (tindra::Palette) == 12 * sizeof (juce::Colour));
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ (colours[i]->getARGB(), argb[i]) << i;

    // Repeated calls must return the same object, so references kept by callers all see one
    // palette.
    EXPECT_EQ (&tindra::palette(), &p);
}

TEST (Fonts, MissingTypefaceFallsBackToTheDefaultSansSerif)
{
    const tindra::Fonts none;

    for (bool bold : { false, true })
    {
        // Without a typeface the weight has to come from the font's style flag, hence the `isBold`
        // check below.
        const auto f = none.get (bold, 13.0f, 0.0f);
        EXPECT_EQ (f.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FLOAT_EQ (f.getHeight(), 13.0f);
        EXPECT_EQ (f.isBold(), bold);
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), 0.0f);
    }
}

TEST (Fonts, EmbeddedTypefacesAtHeightAndTracking)
{
    const auto& fonts = kittest::dmSans();

    const auto regular = fonts.get (false, 15.0f, 0.0f);
    EXPECT_EQ (regular.getTypefacePtr(), fonts.regular);
    EXPECT_FLOAT_EQ (regular.getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (regular.getExtraKerningFactor(), 0.0f);

    const auto bold = fonts.get (true, 11.0f, 0.16f);
    EXPECT_EQ (bold.getTypefacePtr(), fonts.bold);
    EXPECT_FLOAT_EQ (bold.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (bold.getExtraKerningFactor(), 0.16f);

    // Tracking widens the run: the wider measure shows the kerning really reached the font.
    EXPECT_GT (bold.getStringWidthFloat ("ENGAGE"), fonts.get (true, 11.0f, 0.0f).getStringWidthFloat ("ENGAGE"));
}
