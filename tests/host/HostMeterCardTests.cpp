#include "HostedPlugin.h"
#include "WindowGrab.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
/** The card's accent: the track's trace and a positive correlation's bar. */
bool accentLike (juce::Colour c)
{
    return c.getGreen() > 140 && c.getBlue() > 150 && c.getRed() < 120;
}

/** Accent pixels of the track's trace inside the scope well, below its legend. */
int traceInk (const juce::Image& image)
{
    int n = 0;
    for (int y = 366; y < 410; ++y)
        for (int x = 345; x < 615; ++x)
            n += accentLike (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

/** The correlation bar leaves the centre tick on one side or the other. */
bool correlationBar (const juce::Image& image)
{
    const auto lit = [&] (int x)
    {
        const auto c = image.getPixelAt (x, 452);
        return c.getGreen() > 90 && c.getBlue() > 100 && c.getRed() < 100;
    };
    return lit (484) || lit (476);
}

/** A drum-like click: a short decaying burst; the sample at position k of a 150 ms period. */
float click (std::int64_t k)
{
    if (k < 0)
        return 0.0f;
    const auto i = (int) (k % 7200);
    return i < 240 ? 0.7f * std::exp (-(float) i / 40.0f) * std::sin ((float) i * 0.3f) : 0.0f;
}
} // namespace

TEST (HostedMeterCard, ClicksOnTheSidechainShowACaptureAndACorrelation)
{
    TemporaryHome home;

    juce::String error;
    auto plugin = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 512);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 4);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // The clicks on the main input, the same clicks 24 samples later on the sidechain, fed a
        // little faster than real time while the window runs, until the card shows both.
        juce::AudioBuffer<float> buffer (4, 512);
        juce::MidiBuffer midi;
        std::int64_t n = 0;
        juce::Image shot;
        bool capture = false, correlation = false;
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        while (! (capture && correlation) && juce::Time::getMillisecondCounter() < end)
        {
            for (int b = 0; b < 4; ++b)
            {
                for (int i = 0; i < 512; ++i, ++n)
                {
                    buffer.setSample (0, i, click (n));
                    buffer.setSample (1, i, click (n));
                    buffer.setSample (2, i, click (n - 24));
                    buffer.setSample (3, i, click (n - 24));
                }
                plugin->processBlock (buffer, midi);
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);

            if (n % (48000 / 2) < 2048)
            {
                // At scale 1 the grab's pixels are canvas coordinates.
                shot = grabWindow (*editor);
                ASSERT_TRUE (shot.isValid()) << "needs a display that holds the whole window";
                capture = traceInk (shot) > 20;
                correlation = correlationBar (shot);
            }
        }

        ASSERT_TRUE (shot.isValid());
        const auto screenshots = juce::File (KEELMARK_SCREENSHOT_DIR);
        screenshots.createDirectory();
        auto file = screenshots.getChildFile ("hosted-card-1x.png");
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (shot, out);
        }

        EXPECT_TRUE (capture) << "the scope well shows the track's trace";
        EXPECT_TRUE (correlation) << "the correlation bar leaves the centre";

        editor.reset();
    }

    plugin.reset();
}
