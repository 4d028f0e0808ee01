/*
 * Exercises DovaProcessor from the host's side: declared buses, accepted layouts, the settings
 * snapshot and the audio call. Each test builds its own processor, and layoutOf() turns lists of
 * channel sets into the layouts that isBusesLayoutSupported() and setBusesLayout() take. Bus order
 * matters throughout: input 0 is the main signal, input 1 the sidechain, and output 0 the main
 * output.
 */
#include "PluginProcessor.h"
#include "support/AudioBuffers.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;

    // Adds the sets in the order given, so position becomes bus index. An empty list makes a
    // layout without buses on that side, which differs from a bus set to disabled().
    juce::AudioProcessor::BusesLayout layoutOf (std::vector<Set> inputs, std::vector<Set> outputs)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (auto& s : inputs)
            layout.inputBuses.add (s);
        for (auto& s : outputs)
            layout.outputBuses.add (s);
        return layout;
    }

    using testaudio::fillNoise;
    using testaudio::identical;
}

TEST (ProcessorBuses, DeclaredInOrderStereoAndEnabled)
{
    DovaProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);

    const struct { bool input; int index; const char* name; } buses[] = {
        { true, 0, "Input" }, { true, 1, "Sidechain" }, { false, 0, "Output" }
    };
    for (const auto& b : buses)
    {
        auto* bus = processor.getBus (b.input, b.index);
        ASSERT_NE (bus, nullptr);
        EXPECT_EQ (bus->getName(), juce::String (b.name));
        EXPECT_EQ (bus->getDefaultLayout(), Set::stereo());
        EXPECT_TRUE (bus->isEnabled());
    }

    EXPECT_EQ (processor.getName(), juce::String ("Tavrin Keelmark"));
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.03);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
}

TEST (ProcessorBuses, LayoutRules)
{
    DovaProcessor processor;

    // The accepted rows share one rule: main input and output match and are mono or stereo, while
    // the sidechain is mono, stereo, disabled or absent. The refused rows break some part of it;
    // two disabled main buses match, for example, but carry no signal.
    const struct { const char* what; juce::AudioProcessor::BusesLayout layout; bool accepted; } cases[] = {
        { "stereo, stereo sidechain", layoutOf ({ Set::stereo(), Set::stereo() }, { Set::stereo() }), true },
        { "mono main, stereo sidechain", layoutOf ({ Set::mono(), Set::stereo() }, { Set::mono() }), true },
        { "stereo main, mono sidechain", layoutOf ({ Set::stereo(), Set::mono() }, { Set::stereo() }), true },
        { "disabled sidechain", layoutOf ({ Set::stereo(), Set::disabled() }, { Set::stereo() }), true },
        { "no sidechain bus", layoutOf ({ Set::mono() }, { Set::mono() }), true },
        { "stereo in, mono out", layoutOf ({ Set::stereo(), Set::stereo() }, { Set::mono() }), false },
        { "mono in, stereo out", layoutOf ({ Set::mono(), Set::stereo() }, { Set::stereo() }), false },
        { "5.1 sidechain", layoutOf ({ Set::stereo(), Set::create5point1() }, { Set::stereo() }), false },
        { "5.1 main", layoutOf ({ Set::create5point1(), Set::stereo() }, { Set::create5point1() }), false },
        { "no output bus", layoutOf ({ Set::stereo(), Set::stereo() }, {}), false },
        { "disabled output", layoutOf ({ Set::disabled(), Set::stereo() }, { Set::disabled() }), false },
        { "no input bus", layoutOf ({}, { Set::stereo() }), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.what;
}

TEST (ProcessorSettings, ReadSettingsTakesRawValuesAndClampsListenMode)
{
    DovaProcessor processor;

    const auto fresh = processor.readSettings();
    EXPECT_FALSE (fresh.polarity);
    EXPECT_EQ (fresh.delayMs, 0.0f);
    EXPECT_NEAR (fresh.centerHz, 120.0f, 1.0e-3f);
    EXPECT_EQ (fresh.listenMode, 0);
    EXPECT_FALSE (fresh.bypass);

    auto set = [&] (const char* id, float real)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (real));
    };
    set ("polarity", 1.0f);
    set ("delay", 3.5f);
    set ("fine", 0.25f);
    set ("rotate", 90.0f);
    set ("center", 700.0f);
    set ("trim", -6.0f);
    set ("bypass", 1.0f);

    // The settings are a snapshot: fresh still holds the defaults, so the changed values must be
    // read anew.
    const auto s = processor.readSettings();
    EXPECT_TRUE (s.polarity);
    EXPECT_NEAR (s.delayMs, 3.5f, 1.0e-4f);
    EXPECT_NEAR (s.fine, 0.25f, 1.0e-6f);
    EXPECT_NEAR (s.rotateDeg, 90.0f, 1.0e-4f);
    EXPECT_NEAR (s.centerHz, 700.0f, 1.0e-2f);
    EXPECT_NEAR (s.trimDb, -6.0f, 1.0e-5f);
    EXPECT_TRUE (s.bypass);

    // The listen mode is a member of the processor and not one of its parameters, so no parameter
    // range limits it. readSettings() does that instead: -1 reads as 0 and 7 as 2.
    const struct { int stored, read; } modes[] = { { -1, 0 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 7, 2 } };
    for (const auto& m : modes)
    {
        processor.listenMode = m.stored;
        EXPECT_EQ (processor.readSettings().listenMode, m.read) << m.stored;
    }
}

TEST (ProcessorAudio, PassesAudioUnchangedBeforePrepareAndAtDefaults)
{
    for (const bool prepare : { false, true })
    {
        for (const int channels : { 1, 2 })
        {
            DovaProcessor processor;
            const auto set = channels == 1 ? Set::mono() : Set::stereo();
            ASSERT_TRUE (processor.setBusesLayout (layoutOf ({ set, Set::stereo() }, { set })));

            if (prepare)
                processor.prepareToPlay (48000.0, 512);

            // Main channels come first, then the stereo sidechain: three channels for mono, four
            // for stereo. With 700 samples the block is longer than the 512 announced to
            // prepareToPlay(), and must still pass whole.
            juce::AudioBuffer<float> buffer (channels + 2, 700);
            fillNoise (buffer, 7 + channels);
            // processBlock() works in place, so the input is copied for the comparison.
            juce::AudioBuffer<float> original (buffer);
            juce::MidiBuffer midi;

            processor.processBlock (buffer, midi);
            // Comparing channels + 2 covers the sidechain too, which must come out as it went in.
            EXPECT_TRUE (identical (buffer, original, channels + 2)) << "prepared " << prepare << " channels " << channels;
        }
    }
}

TEST (ProcessorAudio, SidechainConnectedFollowsTheBus)
{
    DovaProcessor processor;
    EXPECT_TRUE (processor.sidechainConnected());

    // Disabling a bus removes its channels but not the bus itself; that counts as not connected,
    // and a later mono layout connects it again without a new processor.
    ASSERT_TRUE (processor.setBusesLayout (layoutOf ({ Set::stereo(), Set::disabled() }, { Set::stereo() })));
    EXPECT_FALSE (processor.sidechainConnected());

    ASSERT_TRUE (processor.setBusesLayout (layoutOf ({ Set::stereo(), Set::mono() }, { Set::stereo() })));
    EXPECT_TRUE (processor.sidechainConnected());
}
