#include "editor/Screenshots.h"
#include "support/PixelDifference.h"
#include "support/ScopedLocale.h"
#include "ui-kit/InstalledFaces.h"
#include "ui-kit/KitTestSupport.h"

#include <FallbackTypeface.h>
#include <LookAndFeel.h>
#include <Palette.h>
#include <PresetField.h>
#include <SystemFaces.h>
#include <UpperCase.h>

#include <gtest/gtest.h>

namespace
{
const tindra::Palette& p = tindra::palette();

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Unassigned in the Greek block: no typeface can have it. */
const juce::String noTypefaceHasThis = juce::String::charToString ((juce::juce_wchar) 0x0378);
/** A noncharacter: every typeface answers it with its missing-glyph box. */
const juce::String box = juce::String::charToString ((juce::juce_wchar) 0xffff);
/** CJK letters of the first supplementary block, which no face the tests install has. */
const juce::String noFaceCjk = juce::String::charToString ((juce::juce_wchar) 0x20000) + juce::String::charToString ((juce::juce_wchar) 0x20001);

/** The field's picture drawn as before the fallback: the framework's fitted text in DM Sans alone. */
juce::Image paintedTheFrameworksWay (tindra::PresetField& field, float scale)
{
    tindra::PresetField alone (kittest::dmSansAlone());
    alone.setBounds (field.getBounds());
    alone.origin = field.origin;
    alone.preset = field.preset;

    return kittest::paint (field.getWidth(), field.getHeight(), scale, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            const auto bounds = alone.getLocalBounds().toFloat();
            const juce::Rectangle<float> r (0.5f, 0.5f, bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f);
            g.setColour (p.surface);
            g.fillRoundedRectangle (r, 6.0f);
            g.setColour (p.edge);
            g.drawRoundedRectangle (r, 6.0f, 1.0f);

            for (auto& t : alone.layout().texts)
            {
                g.setColour (t.colour);
                g.setFont (t.font);
                g.drawFittedText (t.text, t.area.toNearestInt(), t.justification, 1, 0.8f);
            } });
}

class FallbackField : public ::testing::Test
{
protected:
    FallbackField()
    {
        field.setBounds (0, 0, 240, 30);
        field.origin = "User";
    }

    /** The field's picture with this name, as the window paints it. */
    juce::Image paintedWith (const juce::String& name, float scale)
    {
        field.preset = name;
        return kittest::paint (field.getWidth(), field.getHeight(), scale, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
            { field.paintEntireComponent (g, false); });
    }

    tindra::PresetField field { kittest::dmSans() };
};

/** The typeface that draws a character in a font of the embedded pair. */
juce::Typeface::Ptr drawingFace (const juce::Font& font, juce::juce_wchar c)
{
    return kittest::drawingFace (*font.getTypefacePtr(), c);
}

/** How much larger than on its own a letter from another face is drawn: it takes DM Sans's em. */
float emScale (const juce::Font& font, juce::juce_wchar c)
{
    return kittest::dmSansEmToHeight() / tindra::systemfaces::emToHeight (*drawingFace (font, c));
}
} // namespace

//==============================================================================
TEST (UpperCase, CapitalisesEveryScriptInEveryLocale)
{
    for (const char* locale : { "C", "C.UTF-8" })
    {
        const ScopedLocale scoped (locale);
        EXPECT_EQ (tindra::upperCased (utf8 ("Café я αβγ ς Kick 2")), utf8 ("CAFÉ Я ΑΒΓ Σ KICK 2")) << locale;
        EXPECT_EQ (tindra::upperCased ({}), juce::String()) << locale;
        EXPECT_EQ (tindra::upperCased (noTypefaceHasThis + "x"), noTypefaceHasThis + "X") << locale;
    }
}

TEST (FallbackTypeface, EachCharacterComesFromTheFaceThatHasItClosestInWeight)
{
    struct Case
    {
        juce::juce_wchar character;
        const char* family; // null: the embedded typeface itself, its box where it lacks the character
    };

    const Case cases[] = {
        { 'A', nullptr }, { 'z', nullptr }, { '7', nullptr }, { ' ', nullptr }, { 0xc9, nullptr }, // É
        { 0x42f, "DejaVu Sans" }, { 0x44f, "DejaVu Sans" }, { 0x391, "DejaVu Sans" }, { 0x3b1, "DejaVu Sans" }, { 0x3a3, "DejaVu Sans" }, // Я я Α α Σ
        { 0x65e5, "WenQuanYi Micro Hei" }, { 0x672c, "WenQuanYi Micro Hei" }, // 日 本, from a collection (.ttc)
        { 0x20000, nullptr }, { 0x0378, nullptr }, { 0xffff, nullptr },
    };

    for (const bool bold : { false, true })
    {
        const auto font = kittest::dmSans().get (bold, 13.0f, 0.06f);
        const auto own = tindra::FallbackTypeface::unwrap (font.getTypefacePtr());

        for (const auto& c : cases)
        {
            const auto face = drawingFace (font, c.character);
            ASSERT_NE (face, nullptr) << (int) c.character;

            if (c.family == nullptr)
            {
                EXPECT_EQ (face, own) << (int) c.character;
                continue;
            }

            EXPECT_EQ (face->getName(), juce::String (c.family)) << (int) c.character;
            EXPECT_TRUE (tindra::systemfaces::hasGlyph (*face, c.character)) << (int) c.character;
        }

        // Bold text keeps its weight where the installed family has one.
        EXPECT_EQ (drawingFace (font, 0x44f)->getStyle().containsIgnoreCase ("bold"), bold) << drawingFace (font, 0x44f)->getStyle();
    }
}

TEST (FallbackTypeface, KeepsEachAnswerWhileTheInstalledFacesChange)
{
    // A face of the typeface's own family, which fontconfig puts before all others once installed.
    kittest::FontFolder folder;
    const auto file = folder.addCopy (kittest::dejaVuSans(), "Kkept");
    const auto family = kittest::familyOf (file);
    ASSERT_TRUE (file.existsAsFile());

    const juce::juce_wchar ya = 0x44f; // я
    const auto faceIn = [&] (juce::Typeface::Ptr typeface)
    { return kittest::drawingFace (*typeface, ya)->getName(); };

    const auto asked = kittest::fallbackNamed (family);
    ASSERT_EQ (faceIn (asked), juce::String ("DejaVu Sans"));

    // Installed afterwards: the typeface keeps its answer, and so does the fallback for the next one.
    ASSERT_TRUE (folder.install());
    EXPECT_EQ (faceIn (asked), juce::String ("DejaVu Sans"));
    EXPECT_EQ (faceIn (kittest::fallbackNamed (family)), juce::String ("DejaVu Sans"));

    // Once the fallback's answers are forgotten, a new typeface sees the face; the one asked before
    // still keeps its own.
    tindra::systemfaces::forgetAnswers();
    EXPECT_EQ (faceIn (kittest::fallbackNamed (family)), family);
    EXPECT_EQ (faceIn (asked), juce::String ("DejaVu Sans"));
}

TEST (FallbackTypeface, TextTheTypefaceDrawsItselfIsLaidOutExactlyAsWithoutTheFallback)
{
    const auto font = kittest::dmSans().get (true, 13.0f, 0.06f);
    const auto alone = kittest::dmSansAlone().get (true, 13.0f, 0.06f);

    for (const char* text : { "KICK FIX 2", "CAFÉ AU LAIT", "AV To Wa", "" })
    {
        juce::Array<int> glyphs, aloneGlyphs;
        juce::Array<float> xs, aloneXs;
        font.getGlyphPositions (utf8 (text), glyphs, xs);
        alone.getGlyphPositions (utf8 (text), aloneGlyphs, aloneXs);
        EXPECT_EQ (glyphs, aloneGlyphs) << text;
        EXPECT_EQ (xs, aloneXs) << text;
        EXPECT_EQ (font.getStringWidthFloat (utf8 (text)), alone.getStringWidthFloat (utf8 (text))) << text;
    }

    // A mixed name: the Latin runs keep their glyphs and their own advances; each other letter
    // advances as far as its face's glyph at DM Sans's em.
    const auto mixed = utf8 ("BASS Я 日");
    juce::Array<int> glyphs;
    juce::Array<float> xs;
    font.getGlyphPositions (mixed, glyphs, xs);
    ASSERT_EQ (glyphs.size(), mixed.length());

    juce::Array<int> latin;
    juce::Array<float> latinXs;
    alone.getGlyphPositions ("BASS ", latin, latinXs);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (glyphs[i], latin[i]);
        EXPECT_FLOAT_EQ (xs[i + 1], latinXs[i + 1]);
    }

    for (const int i : { 5, 7 })
    {
        const auto scale = emScale (font, mixed[i]);
        const auto other = juce::Font (drawingFace (font, mixed[i])).withHeight (13.0f);
        EXPECT_NE (glyphs[i], latin[0]);
        // The font's tracking comes on top, as for every letter.
        EXPECT_NEAR (xs[i + 1] - xs[i], other.getStringWidthFloat (juce::String::charToString (mixed[i])) * scale + 0.06f * 13.0f, 1.0e-3f) << i;

        // The outline is the face's own glyph at that size.
        juce::Path outline, faces;
        font.getTypefacePtr()->getOutlineForGlyph (glyphs[i], outline);
        drawingFace (font, mixed[i])->getOutlineForGlyph ((int) mixed[i], faces);
        faces.applyTransform (juce::AffineTransform::scale (scale));
        EXPECT_FALSE (outline.isEmpty());
        EXPECT_TRUE (outline == faces) << i;
    }

    // Turned off, the typeface draws only its own glyphs, boxes and all.
    const tindra::systemfaces::ScopedDisabled off;
    juce::Array<int> offGlyphs, aloneMixed;
    juce::Array<float> offXs, aloneMixedXs;
    font.getGlyphPositions (mixed, offGlyphs, offXs);
    alone.getGlyphPositions (mixed, aloneMixed, aloneMixedXs);
    EXPECT_EQ (offGlyphs, aloneMixed);
    EXPECT_EQ (offXs, aloneMixedXs);
}

//==============================================================================
TEST_F (FallbackField, NamesInTheCLocaleAreCapitalisedAsEverywhere)
{
    const ScopedLocale scoped ("C");
    field.preset = utf8 ("Café я α");
    EXPECT_EQ (field.layout().texts[0].text, utf8 ("CAFÉ Я Α"));
    EXPECT_EQ (field.layout().texts[1].text, juce::String ("USER"));
}

TEST_F (FallbackField, LatinNamesDrawPixelForPixelAsBefore)
{
    // Short, squeezed and cut-short names, at both pixel scales.
    for (const char* name : { "Init", "Kick Fix 2", "Café au lait", "Snare Bottom with a much longer name", "An extremely long preset name that cannot fit even when squeezed" })
        for (auto scale : { 1.0f, 2.0f })
        {
            const auto painted = paintedWith (utf8 (name), scale);
            EXPECT_EQ (differingPixels (painted, paintedTheFrameworksWay (field, scale)), 0) << name << " @" << scale;
        }
}

TEST_F (FallbackField, LettersTheTypefaceLacksDrawNoBox)
{
    struct Case
    {
        juce::String name, boxed; // the name, and the same name with every letter DM Sans lacks drawn as its box
        bool drawn;               // whether an installed typeface draws those letters
    };

    const Case cases[] = {
        { utf8 ("я"), box, true },
        { utf8 ("α"), box, true },
        { utf8 ("Café я"), utf8 ("Café ") + box, true },
        { utf8 ("Mix α я 2"), utf8 ("Mix ") + box + " " + box + " 2", true },
        { utf8 ("Kick 日本"), utf8 ("Kick ") + box + box, true },
        { "A" + noTypefaceHasThis, "A" + box, false },
        { "A" + noFaceCjk, "A" + box + box, false },
    };

    for (const auto& c : cases)
    {
        for (auto scale : { 1.0f, 2.0f })
        {
            const auto named = paintedWith (c.name, scale);
            const auto boxed = paintedWith (c.boxed, scale);
            const auto differing = differingPixels (named, boxed);

            if (c.drawn)
                EXPECT_GT (differing, 10) << c.name << " @" << scale;
            else
                EXPECT_EQ (differing, 0) << c.name << " @" << scale;
        }
    }
}

TEST_F (FallbackField, TheLayoutsInkMeasuresTheLettersDrawn)
{
    field.preset = utf8 ("я");
    const auto drawn = field.layout().texts[0];
    field.preset = box;
    const auto boxed = field.layout().texts[0];

    // Я in the installed typeface, not the box it replaces.
    EXPECT_NE (drawn.ink(), boxed.ink());
    EXPECT_TRUE (drawn.area.contains (drawn.ink()));

    // The ink is that of the glyphs painted: the painted run's outline bounds, on the embedded font's baseline.
    juce::GlyphArrangement painted;
    painted.addFittedText (drawn.font, drawn.text, drawn.area.getX(), drawn.area.getY(), drawn.area.getWidth(), drawn.area.getHeight(), drawn.justification, 1, 0.8f);
    juce::Path outline;
    painted.createPath (outline);
    EXPECT_NEAR (drawn.ink().getX(), outline.getBounds().getX(), 0.01f);
    EXPECT_NEAR (drawn.ink().getBottom(), outline.getBounds().getBottom(), 0.01f);

    juce::GlyphArrangement latin;
    latin.addFittedText (drawn.font, "E", drawn.area.getX(), drawn.area.getY(), drawn.area.getWidth(), drawn.area.getHeight(), drawn.justification, 1, 0.8f);
    EXPECT_FLOAT_EQ (painted.getGlyph (0).getBaselineY(), latin.getGlyph (0).getBaselineY());

    // A mixed name too long for its area is still curtailed inside it.
    field.preset = utf8 ("Café я α and a very long name that runs on and on");
    const auto longName = field.layout().texts[0];
    EXPECT_LE (longName.ink().getRight(), longName.area.getRight() + 1.5f);
}

TEST_F (FallbackField, AMixedNameIsSqueezedThenCutShortLikeAnyOther)
{
    const auto font = kittest::dmSans().get (true, 13.0f, 0.06f);
    const juce::Rectangle<float> area (12.0f, 0.0f, 120.0f, 30.0f);

    // Fits squeezed: every glyph kept, inside the area.
    const auto fitted = [&] (const char* text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, utf8 (text), area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Justification::centredLeft, 1, 0.8f);
        return glyphs;
    };
    const auto squeezed = fitted ("ABCDEFGH Я ABCD");
    EXPECT_EQ (squeezed.getNumGlyphs(), 15);
    EXPECT_LE (squeezed.getBoundingBox (0, -1, true).getRight(), area.getRight() + 0.5f);

    // Too long even squeezed: cut short, ending in three dots of the embedded font, inside the area.
    auto cut = fitted ("ABCDEFGH Я ABCDEFGH Я ABCDEFGH");
    const auto n = cut.getNumGlyphs();
    ASSERT_GT (n, 3);
    EXPECT_LT (n, 30);
    for (int i = n - 3; i < n; ++i)
        EXPECT_EQ (cut.getGlyph (i).getCharacter(), (juce::juce_wchar) '.');
    EXPECT_LE (cut.getBoundingBox (0, -1, true).getRight(), area.getRight() + 1.0f);
}

TEST (FallbackMenu, UserPresetNamesInMenusDrawNoBoxAndGetRoomForTheirLetters)
{
    tindra::LookAndFeel lf (kittest::dmSans());
    const auto drawItem = [&] (const juce::String& text)
    {
        return kittest::paint (200, 28, 1.0f, p.background, [&] (juce::Graphics& g)
            { lf.drawPopupMenuItem (g, { 0, 0, 200, 28 }, false, true, false, false, false, text, {}, nullptr, nullptr); });
    };

    EXPECT_GT (differingPixels (drawItem (utf8 ("Café я α")), drawItem (utf8 ("Café ") + box + " " + box)), 10);
    EXPECT_EQ (differingPixels (drawItem ("Kick Fix 2"), kittest::paint (200, 28, 1.0f, p.background, [&] (juce::Graphics& g)
                                    {
                                        g.setColour (p.text);
                                        g.setFont (kittest::dmSansAlone().get (false, 15.0f, 0.0f));
                                        g.drawFittedText ("Kick Fix 2", { 27, 1, 168, 26 }, juce::Justification::centredLeft, 1, 0.9f); })),
        0);

    int latinWidth = 0, mixedWidth = 0, height = 0;
    lf.getIdealPopupMenuItemSize ("Kick Fix 2", false, 28, latinWidth, height);
    EXPECT_EQ (latinWidth, juce::roundToInt (70.0f + kittest::dmSansAlone().get (true, 15.0f, 0.0f).getStringWidthFloat ("Kick Fix 2")));

    // Measured in the typeface that draws each letter.
    const auto name = utf8 ("Я");
    lf.getIdealPopupMenuItemSize (name, false, 28, mixedWidth, height);
    const auto bold = kittest::dmSans().get (true, 15.0f, 0.0f);
    const auto other = juce::Font (drawingFace (bold, name[0])).withHeight (15.0f);
    EXPECT_EQ (mixedWidth, juce::roundToInt (70.0f + other.getStringWidthFloat (name) * emScale (bold, name[0])));
}

TEST (FallbackScreenshots, PresetFieldWithNamesInOtherScripts)
{
    tindra::PresetField field (kittest::dmSans());
    field.setBounds (0, 0, 300, 30);
    field.origin = "User";

    const std::pair<const char*, juce::String> shots[] = {
        { "preset-field-cyrillic", utf8 ("Café я") },
        { "preset-field-greek-mixed", utf8 ("Bass αβγ Я mix") },
        { "preset-field-no-typeface", "Missing " + noTypefaceHasThis },
        { "preset-field-mixed-cut-short", utf8 ("Ωмега Snare Bottom Room with a long tail я α") },
        { "preset-field-cjk", utf8 ("Café я α 日本") },
        { "preset-field-cjk-no-face", utf8 ("Kick ") + noFaceCjk },
    };

    for (const auto& [shot, name] : shots)
    {
        field.preset = name;
        saveScreenshots (field, shot);
    }
}
