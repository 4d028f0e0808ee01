/*
 * Pushes sample blocks through a hosted instance and checks what comes back against values worked
 * out from the input. The fixture prepares the instance, set() moves parameters and process() runs
 * one block, so a test sets its parameters before the block they should affect. The instance lives
 * for the whole test and carries its state from block to block, which the bypass fade depends on.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** A hosted instance at 48 kHz with stereo main and sidechain buses, prepared afresh. */
    class HostedAudio : public testing::Test
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = HostedPlugin::create (sampleRate, blockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
            plugin->releaseResources();
            plugin->prepareToPlay (sampleRate, blockSize);
            // process() hands over four channels, so the instance must have exactly that many
            // inputs.
            ASSERT_EQ (plugin->getTotalNumInputChannels(), 4);
        }

        /** Sets a parameter from the text a user would type, as hosts do. */
        void set (const char* id, const char* text)
        {
            auto* p = HostedPlugin::parameter (*plugin, id);
            ASSERT_NE (p, nullptr) << id;
            // getValueForText gives the normalised 0 to 1 value that setValueNotifyingHost takes.
            p->setValueNotifyingHost (p->getValueForText (text));
        }

        /** Processes one block whose main channels hold the given signal and whose sidechain is silent. */
        juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& main)
        {
            // Processing is in place: channels 0 and 1 bring the main input in and the output
            // back, 2 and 3 are the sidechain.
            juce::AudioBuffer<float> buffer (4, main.getNumSamples());
            buffer.clear();
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, main, c, 0, main.getNumSamples());
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            return buffer;
        }

        // Repeatable noise from -0.5 up to just below 0.5; a seed gives the same block each time,
        // and the two channels differ.
        static juce::AudioBuffer<float> noise (int seed)
        {
            juce::AudioBuffer<float> b (2, blockSize);
            juce::Random random (seed);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    b.setSample (c, i, random.nextFloat() - 0.5f);
            return b;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_F (HostedAudio, OneMillisecondOfDelayIsExactly48Samples)
{
    set ("delay", "1");

    juce::AudioBuffer<float> click (2, blockSize);
    click.clear();
    // 1 ms at 48 kHz is 48 samples, so the click moves from 100 to 148. The channels differ in
    // sign and size, so a swap would show.
    click.setSample (0, 100, 1.0f);
    click.setSample (1, 100, -0.5f);
    const auto out = process (click);

    for (int i = 0; i < blockSize; ++i)
    {
        ASSERT_EQ (out.getSample (0, i), i == 148 ? 1.0f : 0.0f) << i;
        ASSERT_EQ (out.getSample (1, i), i == 148 ? -0.5f : 0.0f) << i;
    }
}

TEST_F (HostedAudio, PolarityAndTrim)
{
    const struct { const char* id; const char* text; float gain; float tolerance; } cases[] = {
        { "polarity", "1", -1.0f, 0.0f },
        { "trim", "-6", std::pow (10.0f, -0.3f), 2.0e-6f },
    };

    for (const auto& c : cases)
    {
        plugin->releaseResources();
        plugin->prepareToPlay (sampleRate, blockSize);
        // Both go back to zero first, or the trim case would inherit the inverted polarity.
        set ("polarity", "0");
        set ("trim", "0");
        set (c.id, c.text);

        const auto in = noise (3);
        const auto out = process (in);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (out.getSample (ch, i), in.getSample (ch, i) * c.gain, c.tolerance) << c.id << " sample " << i;
    }
}

TEST_F (HostedAudio, BypassFadesOverTwentyMillisecondsToTheInput)
{
    set ("polarity", "1");
    // One block runs inverted first, so the fade starts from a running track.
    process (noise (1));

    set ("bypass", "1");
    for (int block = 0; block < 4; ++block)
    {
        const auto in = noise (10 + block);
        const auto out = process (in);

        for (int i = 0; i < blockSize; ++i)
        {
            // From the inverted track to the input: w falls by 1/960 a sample.
            const auto k = block * blockSize + i;
            const auto w = std::max (0.0f, 1.0f - (float) (k + 1) / 960.0f);
            // The mix is -w times the input plus (1 - w) times the input. At k = 479, w is 0.5 and
            // the two cancel to silence.
            ASSERT_NEAR (out.getSample (0, i), in.getSample (0, i) * (1.0f - 2.0f * w), 1.0e-5f) << "sample " << k;
            // At k = 959, w reaches 0, and from there the output must equal the input exactly.
            if (k >= 959)
                ASSERT_EQ (out.getSample (1, i), in.getSample (1, i)) << "sample " << k;
        }
    }
}

TEST_F (HostedAudio, NonFiniteInputComesOutFinite)
{
    set ("delay", "2.5");
    set ("rotate", "90");

    for (int block = 0; block < 4; ++block)
    {
        auto in = noise (20 + block);
        in.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
        in.setSample (1, 300, std::numeric_limits<float>::infinity());
        const auto out = process (in);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << "block " << block << " channel " << c << " sample " << i;
        // Silence is finite too, so the loop above would accept a muted output.
        EXPECT_GT (out.getMagnitude (0, 0, blockSize), 0.01f) << "still sounding after the bad samples";
    }
}
