/*
 * Drives the bundle as a host does, from its scan description through buses, parameters and
 * programs to saved state. The fixture gives each test its own instance, and tests that process
 * audio prepare it themselves. State travels by two routes: getStateInformation and
 * setStateInformation carry the host's block between instances, while HostedPlugin::pluginState
 * and setPluginState reach the plug-in's own block, which tests decode as XML, edit and put back.
 * Several tests first move parameters away from their defaults, so that a restore or a program
 * change that did nothing would be noticed.
 */
#include "HostedPlugin.h"
#include "support/FactoryProgramNames.h"
#include "support/AudioBuffers.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;

    class Hosted : public testing::Test
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = HostedPlugin::create (48000.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        // Looks a parameter up by id. It returns a reference, so it cannot use ASSERT_NE, which
        // needs a void function; an unknown id records a failure and falls back to the first
        // parameter so that the test can go on.
        juce::AudioProcessorParameter& param (const char* id)
        {
            auto* p = HostedPlugin::parameter (*plugin, id);
            EXPECT_NE (p, nullptr) << id;
            return p != nullptr ? *p : *plugin->getParameters().getFirst();
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };

    using testaudio::fillNoise;
}

TEST (HostScan, IdentityOfTheBundle)
{
    // Stops here when the bundle has not been built, before a description is asked for.
    ASSERT_TRUE (HostedPlugin::bundle().isDirectory()) << HostedPlugin::bundle().getFullPathName();

    const auto d = HostedPlugin::describe();
    EXPECT_EQ (d.name, juce::String ("Tavrin Keelmark"));
    EXPECT_EQ (d.manufacturerName, juce::String ("Orvane"));
    EXPECT_EQ (d.version, juce::String ("1.0.0"));
    EXPECT_EQ (d.pluginFormatName, juce::String ("VST3"));
    EXPECT_TRUE (d.category.contains ("Fx")) << d.category;
    EXPECT_TRUE (d.category.contains ("Tools")) << d.category;
    EXPECT_FALSE (d.isInstrument);
}

TEST_F (Hosted, BusesAndDefaultLayouts)
{
    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), juce::String ("Sidechain"));
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), juce::String ("Output"));

    // Each pair is the direction, true for input, and the bus index. Two stereo inputs make four
    // input channels by default.
    for (const auto& [input, index] : { std::pair { true, 0 }, { true, 1 }, { false, 0 } })
        EXPECT_EQ (plugin->getBus (input, index)->getCurrentLayout(), Set::stereo()) << input << index;

    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

TEST_F (Hosted, SevenParametersWithDefaultsAndTexts)
{
    // Defaults are normalised. Trim runs from -24 to +12 dB, so 0 dB lies at 24/36, about 0.667.
    // Center runs from 40 to 2000 Hz with a skew: 120 Hz gives (80/1960) to the power 0.332, about
    // 0.346, and the middle of the control falls near 283 Hz, the geometric mean of the two ends.
    const struct { const char* id; float defaultNormalised; } defaults[] = {
        { "polarity", 0.0f }, { "delay", 0.0f }, { "fine", 0.0f }, { "rotate", 0.0f },
        { "center", std::pow ((120.0f - 40.0f) / 1960.0f, 0.33192158f) }, { "trim", 24.0f / 36.0f }, { "bypass", 0.0f },
    };
    for (const auto& d : defaults)
        EXPECT_NEAR (param (d.id).getDefaultValue(), d.defaultNormalised, 1.0e-5f) << d.id;

    // Delay is skewed as well: halfway it reads 2.0 ms, though its end is 20.0 ms. The center rows
    // cover the change of unit from Hz to kHz, and the trim rows the explicit plus sign.
    const struct { const char* id; float normalised; const char* text; } texts[] = {
        { "delay", 0.5f, "2.0 ms" },
        { "delay", 1.0f, "20.0 ms" },
        { "fine", 0.25f, "0.3 smp" },
        { "rotate", 0.5f, "90 deg" },
        { "center", 1.0f, "2.0 kHz" },
        { "center", 0.0f, "40 Hz" },
        { "trim", 0.0f, "-24.0 dB" },
        { "trim", 1.0f, "+12.0 dB" },
    };
    for (const auto& t : texts)
        EXPECT_EQ (param (t.id).getText (t.normalised, 64), juce::String (t.text)) << t.id;

    // The wrapper's bypass is ours.
    EXPECT_EQ (plugin->getBypassParameter(), &param ("bypass"));
}

TEST_F (Hosted, DefaultSettingsPassAudioBitExact)
{
    // The main output always matches the main input, while the sidechain may be absent. The
    // channel totals are 4, 2, 2 and 1, so two cases share a total but differ in what their second
    // channel means.
    const struct { Set main; Set sidechain; } layouts[] = {
        { Set::stereo(), Set::stereo() },
        { Set::stereo(), Set::disabled() },
        { Set::mono(), Set::mono() },
        { Set::mono(), Set::disabled() },
    };

    for (const auto& l : layouts)
    {
        // VST3 changes bus arrangements only while the plug-in is inactive, so each case releases,
        // sets its buses and then prepares again.
        plugin->releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (l.main);
        layout.inputBuses.add (l.sidechain);
        layout.outputBuses.add (l.main);
        ASSERT_TRUE (plugin->setBusesLayout (layout)) << l.main.getDescription() << " / " << l.sidechain.getDescription();

        plugin->prepareToPlay (48000.0, 512);
        const auto channels = plugin->getTotalNumInputChannels();
        ASSERT_EQ (channels, l.main.size() + l.sidechain.size());

        for (int block = 0; block < 4; ++block)
        {
            juce::AudioBuffer<float> buffer (channels, 512);
            // The seed changes with the block, so output left over from an earlier block would not
            // match. The sidechain gets noise too, which would show if it leaked into the main
            // channels.
            fillNoise (buffer, block + 17);
            // The copy must come before processBlock, which overwrites the buffer.
            const juce::AudioBuffer<float> original (buffer);
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);

            // Only the main channels are compared; what is left in the sidechain channels does not
            // matter here.
            for (int c = 0; c < l.main.size(); ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i)) << "channel " << c << " sample " << i;
        }
    }
}

TEST_F (Hosted, StateRoundTripsIntoASecondInstance)
{
    // None of these equals its default, so a second instance that ignored the state would fail on
    // each row.
    const struct { const char* id; float normalised; } values[] = {
        { "polarity", 1.0f }, { "delay", 0.37f }, { "fine", 0.61f }, { "rotate", 0.25f },
        { "center", 0.8f }, { "trim", 0.1f },
    };
    for (const auto& v : values)
        param (v.id).setValueNotifyingHost (v.normalised);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    juce::String error;
    auto second = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (second, nullptr) << error;
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& v : values)
    {
        auto* p = HostedPlugin::parameter (*second, v.id);
        ASSERT_NE (p, nullptr);
        // The saved state holds values in their own units, so a normalised value is converted on
        // the way out and back and may pick up a rounding error.
        EXPECT_NEAR (p->getValue(), v.normalised, 1.0e-6f) << v.id;
    }
}

TEST_F (Hosted, ThirteenProgramsWithTheirNames)
{
    const auto& names = testdata::factoryProgramNames;

    // The count must match before the loop, which asks for a name at every index of the list.
    ASSERT_EQ (plugin->getNumPrograms(), (int) names.size());
    for (int i = 0; i < (int) names.size(); ++i)
        EXPECT_EQ (plugin->getProgramName (i), juce::String (names[(size_t) i])) << i;
}

TEST_F (Hosted, ChoosingAProgramSetsItsValuesAndLeavesBypass)
{
    // Bypass must survive the program change and trim must not: 0.2 is -16.8 dB, well away from
    // the 0 dB expected afterwards.
    param ("bypass").setValueNotifyingHost (1.0f);
    param ("trim").setValueNotifyingHost (0.2f);

    plugin->setCurrentProgram (1);
    EXPECT_EQ (plugin->getCurrentProgram(), 1);

    // The framework's host does not copy values a plug-in changes by itself back into its own
    // parameter cache, so the plug-in's saved state is where its values are read.
    const auto block = HostedPlugin::pluginState (*plugin);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    // Reads a parameter from the PARAM elements, in its own unit rather than normalised. A missing
    // id records a failure and returns -100, which none of the checks below accepts.
    auto value = [&] (const char* id)
    {
        for (auto* p : xml->getChildWithTagNameIterator ("PARAM"))
            if (p->getStringAttribute ("id") == id)
                return (float) p->getDoubleAttribute ("value");
        ADD_FAILURE() << id;
        return -100.0f;
    };

    EXPECT_EQ (xml->getIntAttribute ("program"), 1);
    EXPECT_NEAR (value ("delay"), 2.0f, 1.0e-5f);
    EXPECT_NEAR (value ("trim"), 0.0f, 1.0e-5f);
    EXPECT_EQ (value ("bypass"), 1.0f);
}

TEST_F (Hosted, ARestoredMappingLetsAControllerMoveItsParameter)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (HostedPlugin::pluginState (*plugin).getData(),
                                                      (int) HostedPlugin::pluginState (*plugin).getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getTagName(), juce::String ("Keelmark"));

    // The mapping has to agree with the event sent further down: controller 7 on channel 1 moves
    // trim.
    auto* mappings = xml->createNewChildElement ("MIDI_MAPPINGS");
    auto* map = mappings->createNewChildElement ("MAP");
    map->setAttribute ("cc", 7);
    map->setAttribute ("ch", 1);
    map->setAttribute ("param", "trim");

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    HostedPlugin::setPluginState (*plugin, block);
    // Trim must start below its maximum, or the final check would pass without any controller. The
    // value 127 is the top of the controller's range and so maps to 1.0.
    ASSERT_NE (param ("trim").getValue(), 1.0f);

    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), 512);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 127), 10);
    plugin->processBlock (buffer, midi);

    // The plug-in applies controller values on its message thread's next timer tick; the bound is
    // generous so that a slow machine cannot fail the test.
    for (int i = 0; i < 500 && param ("trim").getValue() != 1.0f; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // The wait gives up after 500 turns of 20 ms, about 10 seconds, so a controller that never
    // arrives fails here instead of hanging.
    EXPECT_EQ (param ("trim").getValue(), 1.0f);
}

TEST_F (Hosted, FullStateRestoresIntoAnotherInstance)
{
    // The program comes first because choosing one sets parameter values and could overwrite the
    // trim set next.
    plugin->setCurrentProgram (9);
    param ("trim").setValueNotifyingHost (0.3f);

    auto xml = juce::AudioProcessor::getXmlFromBinary (HostedPlugin::pluginState (*plugin).getData(),
                                                      (int) HostedPlugin::pluginState (*plugin).getSize());
    ASSERT_NE (xml, nullptr);
    // A stored B slot and a mapping, as a project saved with them would hold.
    auto* compare = xml->getChildByName ("COMPARE");
    ASSERT_NE (compare, nullptr);
    compare->setAttribute ("active", "B");
    auto* other = compare->createNewChildElement ("OTHER");
    other->setAttribute ("preset", "program:4");
    auto* p = other->createNewChildElement ("P");
    p->setAttribute ("id", "rotate");
    p->setAttribute ("v", 0.25);
    // This mapping names no controller or channel. The comparison below is between what the two
    // instances hold, not with this text.
    xml->createNewChildElement ("MIDI_MAPPINGS")->createNewChildElement ("MAP")->setAttribute ("param", "fine");
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    HostedPlugin::setPluginState (*plugin, edited);

    // The edits went in through the plug-in's own block; they now leave through the host's, as
    // they would when a project is saved and opened again.
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);

    juce::String error;
    auto second = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (second, nullptr) << error;
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());

    const auto a = HostedPlugin::pluginState (*plugin);
    const auto b = HostedPlugin::pluginState (*second);
    const auto xa = juce::AudioProcessor::getXmlFromBinary (a.getData(), (int) a.getSize());
    const auto xb = juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
    ASSERT_NE (xb, nullptr);
    // With false, the order of the attributes has to match as well.
    EXPECT_TRUE (xa->isEquivalentTo (xb.get(), false)) << xa->toString() << xb->toString();
    // Two instances that had both dropped the edits would still be equal, so these checks look for
    // the values themselves.
    EXPECT_EQ (xb->getIntAttribute ("program"), 9);
    EXPECT_EQ (xb->getChildByName ("COMPARE")->getStringAttribute ("active"), juce::String ("B"));
    EXPECT_NEAR (HostedPlugin::parameter (*second, "trim")->getValue(), 0.3f, 1.0e-6f);
}

TEST_F (Hosted, SurvivesAGarbageState)
{
    // A value away from the default, so that a rejected state which reset the parameters would be
    // caught.
    param ("delay").setValueNotifyingHost (0.4f);
    const auto before = HostedPlugin::pluginState (*plugin);

    // The fixed seed makes the same 2000 bytes on every run.
    juce::Random random (11);
    juce::MemoryBlock garbage;
    for (int i = 0; i < 2000; ++i)
    {
        const auto byte = (char) random.nextInt (256);
        garbage.append (&byte, 1);
    }

    // Unlike the random bytes, this block is framed as copyXmlToBinary frames its XML, so its text
    // gets as far as the parser. The nested entities multiply: a is 10 characters, b is 100 and c
    // is 1000.
    juce::MemoryBlock bomb;
    {
        // The stream trims the block to its written size when it is destroyed, so the scope must
        // end before the block is used.
        juce::MemoryOutputStream out (bomb, false);
        const juce::String text = R"(<!DOCTYPE Keelmark [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><Keelmark program="&c;"/>)";
        out.writeInt (0x21324356);
        // The length counts the closing zero byte written after the text.
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
    }

    for (const auto* block : { &garbage, &bomb })
    {
        HostedPlugin::setPluginState (*plugin, *block);
        // A refused block must leave the whole state as it was, byte for byte, and the second
        // block meets the same state as the first.
        EXPECT_EQ (HostedPlugin::pluginState (*plugin), before);
    }

    // Keeping its state is not enough: the instance must still prepare and give finite audio after
    // both blocks.
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (plugin->getTotalNumInputChannels(), 512);
    fillNoise (buffer, 5);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
}
