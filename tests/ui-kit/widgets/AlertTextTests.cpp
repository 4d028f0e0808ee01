#include "support/FrameworkAlertText.h"
#include "ui-kit/KitTestSupport.h"
#include "support/PixelDifference.h"

#include <AlertText.h>
#include <GlyphFallback.h>
#include <LookAndFeel.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Alerts as the window builds its messages, painted in the plug-in's look and in one that draws the
    framework's own text layout. */
class AlertTextTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (auto& alert : alerts)
            alert->setLookAndFeel (nullptr);
    }

    juce::AlertWindow& alertWith (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon)
    {
        auto& alert = *alerts.emplace_back (std::make_unique<juce::AlertWindow> (title, message, icon));
        alert.setLookAndFeel (&lf);
        alert.addButton ("Replace", 1);
        alert.addButton ("Cancel", 0);
        return alert;
    }

    juce::Image paintedIn (juce::AlertWindow& alert, juce::LookAndFeel& look, float scale)
    {
        alert.setLookAndFeel (&look);
        auto image = kittest::paint (alert.getWidth(), alert.getHeight(), scale, juce::Colours::magenta, [&] (juce::Graphics& g)
            { alert.paintEntireComponent (g, true); });
        alert.setLookAndFeel (&lf);
        return image;
    }

    /** The framework's layout of the alert's text and the area it drew it in. */
    void frameworkLayoutOf (juce::AlertWindow& alert)
    {
        paintedIn (alert, framework, 1.0f);
    }

    static int buttonsTop (juce::AlertWindow& alert)
    {
        auto top = alert.getHeight();
        for (auto* child : alert.getChildren())
            if (dynamic_cast<juce::TextButton*> (child) != nullptr)
                top = juce::jmin (top, child->getY());
        return top;
    }

    tindra::LookAndFeel lf { kittest::dmSans() };
    FrameworkAlertText framework { kittest::dmSans() };
    std::vector<std::unique_ptr<juce::AlertWindow>> alerts;
};

void expectSameLayout (const juce::TextLayout& a, const juce::TextLayout& b, const std::string& what)
{
    ASSERT_EQ (a.getNumLines(), b.getNumLines()) << what;
    EXPECT_FLOAT_EQ (a.getWidth(), b.getWidth()) << what;
    EXPECT_FLOAT_EQ (a.getHeight(), b.getHeight()) << what;

    for (int i = 0; i < a.getNumLines(); ++i)
    {
        const auto& la = a.getLine (i);
        const auto& lb = b.getLine (i);
        EXPECT_EQ (la.lineOrigin, lb.lineOrigin) << what << " line " << i;
        EXPECT_FLOAT_EQ (la.ascent, lb.ascent) << what << " line " << i;
        EXPECT_FLOAT_EQ (la.descent, lb.descent) << what << " line " << i;

        std::vector<std::tuple<int, juce::Point<float>, juce::String, float, juce::Colour>> ga, gb;
        for (auto* run : la.runs)
            for (auto& g : run->glyphs)
                ga.emplace_back (g.glyphCode, g.anchor, run->font.getTypefaceName(), run->font.getHeight(), run->colour);
        for (auto* run : lb.runs)
            for (auto& g : run->glyphs)
                gb.emplace_back (g.glyphCode, g.anchor, run->font.getTypefaceName(), run->font.getHeight(), run->colour);
        EXPECT_TRUE (ga == gb) << what << " line " << i;
    }
}
} // namespace

TEST_F (AlertTextTest, TextTheFontsDrawIsTheFrameworksOwnLayoutPixelForPixel)
{
    struct Case
    {
        const char* title;
        const char* message;
        juce::MessageBoxIconType icon;
    };

    const Case cases[] = {
        { "The preset was not loaded", "\"Broken.keelmarkpreset\" is damaged or incomplete, so it was not loaded.", juce::MessageBoxIconType::NoIcon },
        { "Replace \"Café au lait\"?", "A preset named \"Café au lait.keelmarkpreset\" already exists in /home/someone/.local/share/Orvane/Tavrin Keelmark/Presets. Replacing it overwrites its settings.", juce::MessageBoxIconType::NoIcon },
        { "Tavrin Keelmark", "Version 1.0.0", juce::MessageBoxIconType::WarningIcon },
        { "Nothing more to say", "", juce::MessageBoxIconType::NoIcon },
        { "Two lines", "The first line\nand the second", juce::MessageBoxIconType::NoIcon },
    };

    for (const auto& c : cases)
    {
        auto& alert = alertWith (utf8 (c.title), utf8 (c.message), c.icon);
        EXPECT_FALSE (tindra::alertNeedsFallback (lf, alert)) << c.title;

        // The layout rebuilt for letters from other typefaces is the window's own, glyph for glyph.
        frameworkLayoutOf (alert);
        ASSERT_GT (framework.layout.getNumLines(), 0) << c.title;
        expectSameLayout (tindra::alertTextLayout (lf, alert, framework.area.getWidth()), framework.layout, c.title);

        // Drawn, it is the framework's layout itself.
        for (auto scale : { 1.0f, 2.0f })
            EXPECT_EQ (differingPixels (paintedIn (alert, lf, scale), paintedIn (alert, framework, scale)), 0) << c.title << " @" << scale;
    }
}

TEST_F (AlertTextTest, LettersTheFontsLackComeFromAnInstalledTypefaceOnTheLineOfTheirNeighbours)
{
    auto& alert = alertWith (utf8 ("Replace \"Café я α\"?"),
        utf8 ("A preset named \"Café я α.keelmarkpreset\" already exists in /home/someone/.local/share/Orvane/Tavrin Keelmark/Presets. Replacing it overwrites its settings."));
    ASSERT_TRUE (tindra::alertNeedsFallback (lf, alert));

    frameworkLayoutOf (alert);
    const auto layout = tindra::alertTextLayout (lf, alert, framework.area.getWidth());
    ASSERT_GT (layout.getNumLines(), 2);

    const auto dmRegular = kittest::dmSans().regular->getName();
    const auto dmBold = kittest::dmSans().bold->getName();
    int fallbackGlyphs = 0;

    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        std::optional<float> baseline;

        for (auto* run : layout.getLine (i).runs)
        {
            const auto ownTypeface = run->font.getTypefaceName() == dmRegular || run->font.getTypefaceName() == dmBold;

            if (! ownTypeface)
            {
                // The title's weight and size, or the message's.
                EXPECT_EQ (run->font.getTypefacePtr()->getStyle().containsIgnoreCase ("bold"), run->font.getHeight() == 17.0f) << i;
                EXPECT_TRUE (run->font.getHeight() == 17.0f || run->font.getHeight() == 15.0f) << run->font.getHeight();
                EXPECT_EQ (run->colour, alert.findColour (juce::AlertWindow::textColourId));

                juce::Array<int> boxes;
                juce::Array<float> xs;
                run->font.getGlyphPositions (juce::String::charToString ((juce::juce_wchar) 0xffff), boxes, xs);

                for (auto& g : run->glyphs)
                {
                    EXPECT_NE (g.glyphCode, boxes.getFirst()) << "a box on line " << i;
                    ++fallbackGlyphs;
                }
            }

            // Letters of either typeface stand on one baseline.
            for (auto& g : run->glyphs)
            {
                if (! baseline.has_value())
                    baseline = g.anchor.y;
                EXPECT_NEAR (g.anchor.y, *baseline, 1.0e-3f) << "line " << i;
            }
        }
    }

    // я and α in the title and again in the message.
    EXPECT_EQ (fallbackGlyphs, 4);

    // The window was sized for the framework's layout; the text still fits between its top and the buttons.
    EXPECT_LE (layout.getWidth(), (float) framework.area.getWidth());
    EXPECT_LE ((float) framework.area.getY() + layout.getHeight(), (float) buttonsTop (alert));
    EXPECT_LE (layout.getHeight(), framework.layout.getHeight() + 2.0f);
}

TEST_F (AlertTextTest, WhatNoInstalledTypefaceHasKeepsTheFrameworksBox)
{
    // Unassigned in the Greek block: no typeface can have it.
    const auto unassigned = juce::String::charToString ((juce::juce_wchar) 0x0378);
    auto& alert = alertWith ("Replace \"" + unassigned + "\"?", "A preset named \"" + unassigned + ".keelmarkpreset\" already exists.");
    EXPECT_FALSE (tindra::alertNeedsFallback (lf, alert));
    EXPECT_EQ (differingPixels (paintedIn (alert, lf, 1.0f), paintedIn (alert, framework, 1.0f)), 0);

    // A title given after the message no longer leads the window's description: the message cannot
    // be told, so the framework's layout is drawn as it is.
    auto& renamed = alertWith ("Replace?", utf8 ("A preset named \"я\" already exists."));
    renamed.setName (utf8 ("Replace \"я\"?"));
    EXPECT_FALSE (tindra::alertMessage (renamed).has_value());
    EXPECT_FALSE (tindra::alertNeedsFallback (lf, renamed));
}
