/*
 * Checks that alert windows take letters their fonts lack from installed faces and otherwise look
 * unchanged. Each alert is painted in two looks, lf with the installed faces behind DM Sans and
 * alone without them, and the two pictures are compared pixel by pixel. Text that DM Sans draws
 * itself, and text that no face has, must give equal pictures. Where the pictures must differ, the
 * layout held by lf is also searched for the typefaces and baselines used.
 */
#include "support/FrameworkAlertText.h"
#include "ui-kit/KitTestSupport.h"
#include "support/PixelDifference.h"

#include <FallbackTypeface.h>
#include <LookAndFeel.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// The literals hold letters beyond ASCII, which juce::String's plain const char* constructor does
// not accept.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** Alerts as the window builds its messages, painted in the plug-in's look and in the same look with
    DM Sans alone, as alerts were drawn before letters came from installed faces. */
class AlertTextTest : public ::testing::Test
{
protected:
    // A component does not own its look, so each alert lets go of lf while lf still exists.
    void TearDown() override
    {
        for (auto& alert : alerts)
            alert->setLookAndFeel (nullptr);
    }

    juce::AlertWindow& alertWith (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon)
    {
        // The vector holds pointers to the alerts, so the returned reference stays valid when
        // later alerts make the vector grow.
        auto& alert = *alerts.emplace_back (std::make_unique<juce::AlertWindow> (title, message, icon));
        alert.setLookAndFeel (&lf);
        alert.addButton ("Replace", 1);
        alert.addButton ("Cancel", 0);
        return alert;
    }

    juce::Image paintedIn (juce::AlertWindow& alert, juce::LookAndFeel& look, float scale)
    {
        // The look is swapped before the size is read, since a new look makes the alert lay itself
        // out again. Putting lf back afterwards lets two calls inside one expression run in either
        // order.
        alert.setLookAndFeel (&look);
        auto image = kittest::paint (alert.getWidth(), alert.getHeight(), scale, juce::Colours::magenta, [&] (juce::Graphics& g)
            { alert.paintEntireComponent (g, true); });
        alert.setLookAndFeel (&lf);
        return image;
    }

    FrameworkAlertText lf { kittest::dmSans() };
    FrameworkAlertText alone { kittest::dmSansAlone() };
    std::vector<std::unique_ptr<juce::AlertWindow>> alerts;
};
} // namespace

TEST_F (AlertTextTest, TextTheFontsDrawThemselvesLooksExactlyAsBefore)
{
    struct Case
    {
        const char* title;
        const char* message;
        juce::MessageBoxIconType icon;
    };

    // Together these cover an accented letter DM Sans has, a message long enough to wrap, an icon,
    // an empty message and a forced line break.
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

        for (auto scale : { 1.0f, 2.0f })
            EXPECT_EQ (differingPixels (paintedIn (alert, lf, scale), paintedIn (alert, alone, scale)), 0) << c.title << " @" << scale;
    }
}

TEST_F (AlertTextTest, LettersTheFontsLackComeFromInstalledFacesOnTheLineOfTheirNeighbours)
{
    auto& alert = alertWith (utf8 ("Replace \"Café я α 日本\"?"),
        utf8 ("A preset named \"Café я α 日本.keelmarkpreset\" already exists in /home/someone/.local/share/Orvane/Tavrin Keelmark/Presets. Replacing it overwrites its settings."));

    const auto boxed = paintedIn (alert, alone, 1.0f);
    EXPECT_GT (differingPixels (paintedIn (alert, lf, 1.0f), boxed), 40);

    // The framework's own layout of the text, in the plug-in's fonts.
    const auto& layout = lf.layout;
    // More than two lines means the text did wrap, and the loop below cannot pass on an empty
    // layout.
    ASSERT_GT (layout.getNumLines(), 2);
    std::vector<juce::String> families;

    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        // Starts afresh on each line: the first glyph sets it, and glyphs of later runs, whatever
        // face they come from, are measured against it.
        std::optional<float> baseline;

        for (auto* run : layout.getLine (i).runs)
        {
            auto* typeface = dynamic_cast<tindra::FallbackTypeface*> (run->font.getTypefacePtr().get());
            ASSERT_NE (typeface, nullptr) << "line " << i;

            for (auto& g : run->glyphs)
            {
                // Letters of every face stand on one baseline.
                if (! baseline.has_value())
                    baseline = g.anchor.y;
                EXPECT_NEAR (g.anchor.y, *baseline, 1.0e-3f) << "line " << i;
            }
        }
    }

    // я α 日 本 in the title (bold) and again in the message (regular), each from the face that has it.
    const auto title = lf.getAlertWindowTitleFont();
    const auto message = lf.getAlertWindowMessageFont();
    for (const auto* font : { &title, &message })
    {
        auto* typeface = dynamic_cast<tindra::FallbackTypeface*> (font->getTypefacePtr().get());
        ASSERT_NE (typeface, nullptr);
        // 0x44f is я, 0x3b1 is α and 0x65e5 is 日. The bold title font and the regular message font
        // must both find the same family names.
        EXPECT_EQ (typeface->faceFor (0x44f)->getName(), juce::String ("DejaVu Sans"));
        EXPECT_EQ (typeface->faceFor (0x3b1)->getName(), juce::String ("DejaVu Sans"));
        EXPECT_EQ (typeface->faceFor (0x65e5)->getName(), juce::String ("WenQuanYi Micro Hei"));
    }
}

TEST_F (AlertTextTest, WhatNoInstalledFaceHasKeepsTheBox)
{
    // Unassigned in the Greek block, and CJK letters no face the tests install has.
    const auto missing = juce::String::charToString ((juce::juce_wchar) 0x0378) + juce::String::charToString ((juce::juce_wchar) 0x20000);
    auto& alert = alertWith ("Replace \"" + missing + "\"?", "A preset named \"" + missing + ".keelmarkpreset\" already exists.");

    // With no face to turn to, lf must draw the same box as alone, so not one pixel may differ.
    for (auto scale : { 1.0f, 2.0f })
        EXPECT_EQ (differingPixels (paintedIn (alert, lf, scale), paintedIn (alert, alone, scale)), 0) << scale;
}
