/*
 * Checks how text is drawn when the embedded typeface lacks some of its letters: those letters
 * should come from an installed typeface, at the same size, weight and tracking. It works from the
 * inside out, from capitals and the search for one character, through splitting text into runs and
 * fitting them to an area, to the preset field and the popup menu. The drawing tests compare two
 * pictures pixel by pixel: Latin text must equal the framework's own drawing, while missing
 * letters must differ from the same text with boxes in their place. The tests need Cyrillic and
 * Greek faces installed on the machine, in regular and bold.
 */
#include "editor/Screenshots.h"
#include "ui-kit/KitTestSupport.h"
#include "support/PixelDifference.h"

#include <FallbackText.h>
#include <GlyphFallback.h>
#include <LookAndFeel.h>
#include <Palette.h>
#include <PresetField.h>
#include <UpperCase.h>

#include <gtest/gtest.h>

#include <clocale>

namespace
{
const tindra::Palette& p = tindra::palette();

// Non-ASCII literals must come through here, because juce::String's plain char constructor expects
// ASCII.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** The process's locale for one test, as a host may set it; the previous one comes back after. */
class ScopedLocale
{
public:
    // Passing null only asks for the current locale's name. The name is copied before the second
    // call, as the C library may reuse the storage it returned. A locale the system doesn't have
    // leaves the current one in place.
    explicit ScopedLocale (const char* name)
        : previous (std::setlocale (LC_ALL, nullptr))
    {
        std::setlocale (LC_ALL, name);
    }

    // Runs at the end of the scope, also when an ASSERT leaves the test early, so later tests in
    // the process don't inherit the locale.
    ~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }

private:
    std::string previous;
};

/** Unassigned in the Greek block: no typeface can have it. */
const juce::String noTypefaceHasThis = juce::String::charToString ((juce::juce_wchar) 0x0378);
/** A noncharacter: every typeface answers it with its missing-glyph box. */
const juce::String box = juce::String::charToString ((juce::juce_wchar) 0xffff);

/** The field's picture drawn as before fallback: the framework's fitted text in the layout's own font. */
juce::Image paintedTheFrameworksWay (tindra::PresetField& field, float scale)
{
    return kittest::paint (field.getWidth(), field.getHeight(), scale, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            const auto bounds = field.getLocalBounds().toFloat();
            // The half-unit inset keeps the one-unit outline inside the picture: at width 240 the
            // rectangle runs from 0.5 to 239.5 and its stroke covers 0 to 240.
            const juce::Rectangle<float> r (0.5f, 0.5f, bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f);
            g.setColour (p.surface);
            g.fillRoundedRectangle (r, 6.0f);
            g.setColour (p.edge);
            g.drawRoundedRectangle (r, 6.0f, 1.0f);

            // Texts, areas, fonts and colours are taken from the field's own layout, so a
            // difference between the pictures can only come from how the glyphs or the frame are
            // drawn. The field must already hold the name being compared.
            for (auto& t : field.layout().texts)
            {
                g.setColour (t.colour);
                g.setFont (t.font);
                // One line, squeezed to no less than 80% of its width before it is cut short. The
                // fittedLine calls below pass the same 0.8.
                g.drawFittedText (t.text, t.area.toNearestInt(), t.justification, 1, 0.8f);
            } });
}

// GoogleTest builds the fixture anew for each test, so a name left in the field by one test never
// reaches the next.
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
        // The name stays set after painting, and paintedTheFrameworksWay relies on that to lay out
        // the same text.
        field.preset = name;
        return kittest::paint (field.getWidth(), field.getHeight(), scale, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
            { field.paintEntireComponent (g, false); });
    }

    tindra::PresetField field { kittest::dmSans() };
};
} // namespace

//==============================================================================
TEST (UpperCase, CapitalisesEveryScriptInEveryLocale)
{
    // In the "C" locale the C library's own case functions only know ASCII, so é, я and α would
    // stay small if capitals were left to them.
    for (const char* locale : { "C", "C.UTF-8" })
    {
        const ScopedLocale scoped (locale);
        // The final sigma ς has no capital of its own and becomes the ordinary Σ.
        EXPECT_EQ (tindra::upperCased (utf8 ("Café я αβγ ς Kick 2")), utf8 ("CAFÉ Я ΑΒΓ Σ KICK 2")) << locale;
        EXPECT_EQ (tindra::upperCased ({}), juce::String()) << locale;
        // An unassigned character passes through unchanged and doesn't stop the letter after it
        // from being capitalised.
        EXPECT_EQ (tindra::upperCased (noTypefaceHasThis + "x"), noTypefaceHasThis + "X") << locale;
    }
}

TEST (GlyphFallback, FindsAnInstalledTypefaceOnlyForWhatTheEmbeddedOneLacks)
{
    const auto bold = kittest::dmSans().get (true, 13.0f, 0.06f);
    // A plain reference into the font's typeface, which the font keeps alive, so bold has to
    // outlive it.
    auto& dm = *bold.getTypefacePtr();

    for (auto c : { 'A', 'z', '7', ' ', '.' })
    {
        EXPECT_TRUE (tindra::hasGlyph (dm, (juce::juce_wchar) c)) << c;
        EXPECT_EQ (tindra::fallbackTypefaceFor (bold, (juce::juce_wchar) c), nullptr) << c;
    }

    // Accented Latin belongs to the embedded typeface, so a name like CAFÉ needs no other one.
    EXPECT_TRUE (tindra::hasGlyph (dm, 0xc9)); // É

    for (juce::juce_wchar c : { 0x42f, 0x44f, 0x391, 0x3b1, 0x3a3 }) // Я я Α α Σ
    {
        EXPECT_FALSE (tindra::hasGlyph (dm, c)) << c;
        const auto other = tindra::fallbackTypefaceFor (bold, c);
        // Stops the test here on null, as the lines below dereference the pointer.
        ASSERT_NE (other, nullptr) << c;
        EXPECT_NE (other->getName(), dm.getName());
        EXPECT_TRUE (tindra::hasGlyph (*other, c)) << c;
        // Bold text keeps its weight in the other typeface.
        EXPECT_TRUE (other->getStyle().containsIgnoreCase ("bold")) << other->getName() << " " << other->getStyle();
        // Asked again, the same answer (kept, not searched again).
        EXPECT_EQ (tindra::fallbackTypefaceFor (bold, c), other);
    }

    // Null has two meanings: the font's own typeface has the character, as for 'A' above, or no
    // installed one does, as here. In both cases the text stays in the font's own typeface.
    EXPECT_EQ (tindra::fallbackTypefaceFor (bold, noTypefaceHasThis[0]), nullptr);
    // The same я asked for by a regular font gives a face that isn't bold, so an answer holds for
    // one weight and can't be shared between the two.
    EXPECT_FALSE (tindra::fallbackTypefaceFor (kittest::dmSans().get (false, 15.0f, 0.0f), 0x44f)->getStyle().containsIgnoreCase ("bold"));
}

TEST (FallbackText, RunsSplitWhereTheTypefaceChanges)
{
    const auto font = kittest::dmSans().get (true, 13.0f, 0.06f);
    const auto dmName = font.getTypefacePtr()->getName();

    struct Case
    {
        const char* text;
        std::vector<std::pair<const char*, bool>> runs; // text, drawn by the embedded typeface
    };

    // The lone "Α" is the Greek capital alpha, not the Latin letter it looks like. In the last
    // case Α and Ω share a run, but the space before Я goes back to the embedded typeface because
    // it has a space, which makes five runs. Joined in order, the runs give back the whole text.
    const Case cases[] = {
        { "KICK FIX 2", { { "KICK FIX 2", true } } },
        { "CAFÉ", { { "CAFÉ", true } } },
        { "CAFÉ Я", { { "CAFÉ ", true }, { "Я", false } } },
        { "Α", { { "Α", false } } },
        { "BASS ΑΩ Я MIX", { { "BASS ", true }, { "ΑΩ", false }, { " ", true }, { "Я", false }, { " MIX", true } } },
    };

    for (const auto& c : cases)
    {
        const auto runs = tindra::runsFor (font, utf8 (c.text));
        // The loop indexes the expected runs by the actual ones, so the counts must agree before
        // it starts.
        ASSERT_EQ (runs.size(), c.runs.size()) << c.text;

        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ (runs[i].text, utf8 (c.runs[i].first)) << c.text;
            EXPECT_EQ (runs[i].font.getTypefacePtr()->getName() == dmName, c.runs[i].second) << c.text << " run " << i;
            // Same size and tracking in either typeface.
            EXPECT_FLOAT_EQ (runs[i].font.getHeight(), 13.0f);
            EXPECT_FLOAT_EQ (runs[i].font.getExtraKerningFactor(), 0.06f);
        }

        // One run alone doesn't settle the answer: "CAFÉ" is a single embedded run and needs no
        // fallback, while the Greek "Α" is a single run that does.
        EXPECT_EQ (tindra::needsFallback (font, utf8 (c.text)), c.runs.size() > 1 || ! c.runs[0].second) << c.text;
    }

    // What no installed typeface has stays with the embedded one, box and all.
    const auto kept = tindra::runsFor (font, "A" + noTypefaceHasThis);
    // The unassigned character starts no run of its own but stays in the same run as the "A"
    // before it.
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_FALSE (tindra::needsFallback (font, "A" + noTypefaceHasThis));
}

//==============================================================================
TEST_F (FallbackField, NamesInTheCLocaleAreCapitalisedAsEverywhere)
{
    // Set before the name is given and laid out, so that the capitals are made under this locale.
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
            // Painted in a statement of its own because it sets the name the other picture needs;
            // as two arguments of one call, their order would be unspecified.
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

    // Each missing letter is replaced by exactly one box and the rest is left alone, so the two
    // pictures of a pair differ only through those letters. In the last case both characters end
    // as the embedded typeface's box, so the pictures must be equal.
    const Case cases[] = {
        { utf8 ("я"), box, true },
        { utf8 ("α"), box, true },
        { utf8 ("Café я"), utf8 ("Café ") + box, true },
        { utf8 ("Mix α я 2"), utf8 ("Mix ") + box + " " + box + " 2", true },
        { "A" + noTypefaceHasThis, "A" + box, false },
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
    // A copy of the text item, which stays valid when the field is given another name.
    const auto drawn = field.layout().texts[0];
    field.preset = box;
    const auto boxed = field.layout().texts[0];

    // Я in the installed typeface, not the box it replaces.
    EXPECT_NE (drawn.ink(), boxed.ink());
    EXPECT_TRUE (drawn.area.contains (drawn.ink()));

    // The ink is that of the glyphs painted: the painted run's outline bounds, on the embedded font's baseline.
    auto painted = tindra::fittedLine (drawn.font, drawn.text, drawn.area, drawn.justification, 0.8f);
    juce::Path outline;
    painted.createPath (outline);
    EXPECT_NEAR (drawn.ink().getX(), outline.getBounds().getX(), 0.01f);
    EXPECT_NEAR (drawn.ink().getBottom(), outline.getBounds().getBottom(), 0.01f);

    // A Latin letter fitted to the same area shows where the embedded font puts its baseline. The
    // я must sit on it too, or the letters of a mixed name would stand at different heights.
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
    // Runs from x = 12 to 132, the right edge the bounds below are held to.
    const juce::Rectangle<float> area (12.0f, 0.0f, 120.0f, 30.0f);

    // Fits squeezed: every glyph kept, inside the area.
    const auto squeezed = tindra::fittedLine (font, utf8 ("ABCDEFGH Я ABCD"), area, juce::Justification::centredLeft, 0.8f);
    // Spaces count as glyphs: 8 letters, a space, Я, a space and 4 letters make 15.
    EXPECT_EQ (squeezed.getNumGlyphs(), 15);
    EXPECT_LE (squeezed.getBoundingBox (0, -1, true).getRight(), area.getRight() + 0.5f);

    // Too long even squeezed: cut short, ending in three dots of the embedded font, inside the area.
    auto cut = tindra::fittedLine (font, utf8 ("ABCDEFGH Я ABCDEFGH Я ABCDEFGH"), area, juce::Justification::centredLeft, 0.8f);
    // The whole text has 30 characters, so fewer than 30 glyphs, dots included, shows that it was
    // cut. More than 3 shows that something is left before the dots, and keeps n - 3 from going
    // below zero.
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
    // An active item that is not highlighted or ticked and has no submenu, shortcut, icon or
    // colour of its own, so two pictures differ only by their text.
    const auto drawItem = [&] (const juce::String& text)
    {
        return kittest::paint (200, 28, 1.0f, p.background, [&] (juce::Graphics& g)
            { lf.drawPopupMenuItem (g, { 0, 0, 200, 28 }, false, true, false, false, false, text, {}, nullptr, nullptr); });
    };

    EXPECT_GT (differingPixels (drawItem (utf8 ("Café я α")), drawItem (utf8 ("Café ") + box + " " + box)), 10);
    EXPECT_EQ (differingPixels (drawItem ("Kick Fix 2"), kittest::paint (200, 28, 1.0f, p.background, [&] (juce::Graphics& g)
                                    {
                                        g.setColour (p.text);
                                        g.setFont (kittest::dmSans().get (false, 15.0f, 0.0f));
                                        // The text area starts at 27 and ends at 195, 5 short of
                                        // the item's right edge. Menu text is squeezed to 90% at
                                        // most, less than the field's 80%.
                                        g.drawFittedText ("Kick Fix 2", { 27, 1, 168, 26 }, juce::Justification::centredLeft, 1, 0.9f); })),
        0);

    int latinWidth = 0, mixedWidth = 0, height = 0;
    lf.getIdealPopupMenuItemSize ("Kick Fix 2", false, 28, latinWidth, height);
    // The width is 70 units plus the text measured in bold, although the item above is drawn in
    // regular.
    EXPECT_EQ (latinWidth, juce::roundToInt (70.0f + kittest::dmSans().get (true, 15.0f, 0.0f).getStringWidthFloat ("Kick Fix 2")));

    // Measured in the typeface that draws each letter.
    const auto name = utf8 ("Я");
    lf.getIdealPopupMenuItemSize (name, false, 28, mixedWidth, height);
    const auto bold = kittest::dmSans().get (true, 15.0f, 0.0f);
    // A font made from a bare typeface has JUCE's default height, so the height must be set before
    // its widths can be compared.
    const auto other = juce::Font (tindra::fallbackTypefaceFor (bold, name[0])).withHeight (15.0f);
    EXPECT_EQ (mixedWidth, juce::roundToInt (70.0f + other.getStringWidthFloat (name)));
}

TEST (FallbackScreenshots, PresetFieldWithNamesInOtherScripts)
{
    // Expects nothing by itself: it saves pictures of one field under four names, to be judged by
    // eye.
    tindra::PresetField field (kittest::dmSans());
    field.setBounds (0, 0, 300, 30);
    field.origin = "User";

    const std::pair<const char*, juce::String> shots[] = {
        { "preset-field-cyrillic", utf8 ("Café я") },
        { "preset-field-greek-mixed", utf8 ("Bass αβγ Я mix") },
        { "preset-field-no-typeface", "Missing " + noTypefaceHasThis },
        { "preset-field-mixed-cut-short", utf8 ("Ωмега Snare Bottom Room with a long tail я α") },
    };

    for (const auto& [shot, name] : shots)
    {
        field.preset = name;
        saveScreenshots (field, shot);
    }
}
