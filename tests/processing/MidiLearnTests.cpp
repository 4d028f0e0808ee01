/*
 * Exercises MIDI learn from incoming controller messages to parameter values and saved state. Work
 * passes through two stages: processMidi takes in a block, and timerCallback then publishes a
 * captured controller or moves the mapped parameters, so the tests call both in that order. A
 * learn runs from startLearn through a capture to completeLearn, which stores the mapping and
 * mirrors it in the MIDI_MAPPINGS child of the processor's state. Restoring reads that child back.
 * The last test replaces the manual calls with processBlock and the running message loop.
 */
#include "PluginProcessor.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
    using State = MidiLearnManager::State;

    // Places the messages one sample apart, so their order in the buffer is the order of the list.
    juce::MidiBuffer buffer (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& m : messages)
            midi.addEvent (m, position++);
        return midi;
    }

    juce::MidiMessage cc (int channel, int number, int value)
    {
        return juce::MidiMessage::controllerEvent (channel, number, value);
    }

    class MidiLearnTest : public ProcessorFixture
    {
    protected:
        // Runs one complete learn. A failed ASSERT leaves only this helper, so the calling test
        // carries on after it.
        void learn (int channel, int number, const char* id)
        {
            midi.startLearn();
            midi.processMidi (buffer ({ cc (channel, number, 0) }));
            midi.timerCallback();
            ASSERT_EQ (midi.state, State::captured);
            midi.completeLearn (id);
            ASSERT_EQ (midi.state, State::learned);
        }

        // One block followed by one timer tick: by the time this returns, the values have reached
        // the parameters.
        void send (std::initializer_list<juce::MidiMessage> messages)
        {
            midi.processMidi (buffer (messages));
            midi.timerCallback();
        }

        // Gives an invalid tree when the state has no such child, which the tests use to tell
        // "nothing saved" from "saved but empty".
        juce::ValueTree savedMappings() { return processor.apvts.state.getChildWithName ("MIDI_MAPPINGS"); }

        void restoreMappings (const juce::ValueTree& mappings)
        {
            // The old child has to go first. With two children of the same name, the lookup by
            // name would return the earlier one and the new mappings would be ignored.
            processor.apvts.state.removeChild (savedMappings(), nullptr);
            processor.apvts.state.appendChild (mappings, nullptr);
            midi.restoreFromState();
        }

        // A void number or channel leaves that property out, and text is passed on as text, so
        // incomplete and malformed entries can be built too.
        static juce::ValueTree map (juce::var number, juce::var channel, const char* id)
        {
            juce::ValueTree m ("MAP");
            if (! number.isVoid())
                m.setProperty ("cc", number, nullptr);
            if (! channel.isVoid())
                m.setProperty ("ch", channel, nullptr);
            m.setProperty ("param", id, nullptr);
            return m;
        }

        // Refers to the manager inside the fixture's processor, which the base class has already
        // constructed when this is initialised.
        MidiLearnManager& midi = processor.midiLearn;
    };
}

TEST_F (MidiLearnTest, FirstControllerOfALearnWins)
{
    std::vector<State> seen;
    // The callback holds a reference to the local vector, so it is cleared at the end of the test,
    // before the vector goes away while the processor lives on.
    midi.onStateChange = [&] { seen.push_back (midi.state); };

    midi.startLearn();
    // The note is passed over and the controller on channel 2 comes before the one on channel 1,
    // so 11 on channel 2 is caught. The state stays at listening until the tick, which is where
    // the change is published.
    midi.processMidi (buffer ({ juce::MidiMessage::noteOn (1, 60, 0.5f), cc (2, 11, 5), cc (1, 1, 9) }));
    EXPECT_EQ (midi.state, State::listening);

    midi.timerCallback();
    EXPECT_EQ (midi.state, State::captured);
    EXPECT_EQ (midi.learnedCc, 11);
    EXPECT_EQ (midi.learnedChannel, 2);

    midi.completeLearn ("delay");
    EXPECT_EQ (midi.state, State::learned);
    EXPECT_EQ (seen, (std::vector<State> { State::listening, State::captured, State::learned }));

    int number = 0, channel = 0;
    ASSERT_TRUE (midi.getMappingFor ("delay", number, channel));
    EXPECT_EQ (number, 11);
    EXPECT_EQ (channel, 2);

    // The mapping is already in the state tree at this point, without a separate save call.
    const auto saved = savedMappings();
    ASSERT_EQ (saved.getNumChildren(), 1);
    EXPECT_EQ ((int) saved.getChild (0)["cc"], 11);
    EXPECT_EQ ((int) saved.getChild (0)["ch"], 2);
    EXPECT_EQ (saved.getChild (0)["param"].toString(), juce::String ("delay"));
    midi.onStateChange = nullptr;
}

TEST_F (MidiLearnTest, CompleteLearnNeedsACaptureAndAnID)
{
    midi.completeLearn ("trim"); // idle
    midi.startLearn();
    midi.completeLearn ("trim"); // listening, nothing caught
    midi.processMidi (buffer ({ cc (1, 7, 0) }));
    midi.timerCallback();
    midi.completeLearn ("");

    // None of the three refused calls changed anything: the capture is still waiting for a valid
    // ID, and not even an empty mappings child was created.
    EXPECT_EQ (midi.state, State::captured);
    EXPECT_TRUE (midi.getMappings().empty());
    EXPECT_FALSE (savedMappings().isValid());

    midi.cancel();
    EXPECT_EQ (midi.state, State::idle);
    EXPECT_EQ (midi.learnedCc, 7); // cancel leaves the learned numbers
}

TEST_F (MidiLearnTest, ControllerValuesBecomeNormalisedValues)
{
    learn (1, 7, "rotate");

    // The value is divided by 127, so 64 gives about 0.504 rather than one half, and both ends of
    // the range are reached exactly.
    const struct { int value; float normalised; } cases[] = { { 0, 0.0f }, { 64, 64.0f / 127.0f }, { 127, 1.0f } };
    for (const auto& c : cases)
    {
        send ({ cc (1, 7, c.value) });
        EXPECT_EQ (param ("rotate").getValue(), c.normalised) << c.value;
    }

    // Another channel, another controller, and a learn in progress move nothing.
    send ({ cc (2, 7, 10), cc (1, 8, 10) });
    EXPECT_EQ (param ("rotate").getValue(), 1.0f);

    // During a learn the mapped controller is captured instead of applied. Otherwise its value of
    // 20 would pull the parameter down to about 0.157.
    midi.startLearn();
    send ({ cc (1, 7, 20) });
    EXPECT_EQ (param ("rotate").getValue(), 1.0f);
    EXPECT_EQ (midi.state, State::captured);
}

TEST_F (MidiLearnTest, DataBytesWithTheTopBitSetAreNoControllerMessages)
{
    learn (1, 7, "rotate");
    // Starts from 32/127, about 0.252. A malformed message wrongly read as value 64 would move the
    // parameter to about 0.504 and be noticed.
    send ({ cc (1, 7, 32) });
    const auto before = param ("rotate").getValue();

    // Masked, B0 87 40 would read as controller 7 and B0 07 C0 as value 64.
    const juce::uint8 malformed[][3] = { { 0xb0, 0x87, 0x40 }, { 0xb0, 0x07, 0xc0 }, { 0xb0, 0xff, 0xff } };

    for (const auto& bytes : malformed)
    {
        juce::MidiBuffer events;
        // Adds raw bytes because controllerEvent would mask the data bytes to seven bits and so
        // remove the very fault under test.
        events.addEvent (bytes, 3, 0);
        midi.processMidi (events);
        midi.timerCallback();
        EXPECT_EQ (param ("rotate").getValue(), before) << (int) bytes[1] << " " << (int) bytes[2];

        // Nor are they caught by a learn.
        midi.startLearn();
        midi.processMidi (events);
        midi.timerCallback();
        EXPECT_EQ (midi.state, State::listening) << (int) bytes[1] << " " << (int) bytes[2];
        // Ends the learn, so the first half of the next case tests an ordinary mapped controller
        // again.
        midi.cancel();
    }
}

TEST_F (MidiLearnTest, RemappingKeepsOneControllerPerParameterAndOneParameterPerController)
{
    learn (1, 7, "trim");
    learn (3, 7, "delay");
    learn (1, 7, "rotate");

    // The third learn took controller 7 on channel 1 away from trim. A failed lookup leaves its
    // outputs alone, hence the -5, and the same controller on channel 3 is a separate mapping.
    int number = -5, channel = -5;
    EXPECT_FALSE (midi.getMappingFor ("trim", number, channel));
    EXPECT_EQ (number, -5);
    ASSERT_TRUE (midi.getMappingFor ("delay", number, channel));
    EXPECT_EQ (channel, 3);

    // Moving rotate to controller 9 drops its old entry and puts the new one behind delay, leaving
    // two in all. Controller 7 on channel 1 then moves nothing.
    learn (1, 9, "rotate");
    const auto mappings = midi.getMappings();
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[0].paramID, juce::String ("delay"));
    EXPECT_EQ (mappings[1].cc, 9);

    send ({ cc (1, 7, 127), cc (3, 7, 127) });
    EXPECT_EQ (param ("rotate").getValue(), 0.0f);
    EXPECT_EQ (param ("delay").getValue(), 1.0f);
    EXPECT_EQ (savedMappings().getNumChildren(), 2);
}

TEST_F (MidiLearnTest, MoreThanTheFifoHoldsAppliesTheFirstInOrder)
{
    learn (1, 1, "fine");

    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
    } recorder;
    param ("fine").addListener (&recorder);

    juce::MidiBuffer midi600;
    // Neighbouring values differ, so a lost or swapped event shows up in the recording.
    for (int i = 0; i < 600; ++i)
        midi600.addEvent (cc (1, 1, i % 128), i);

    midi.processMidi (midi600);
    midi.timerCallback();
    // Detached before the first ASSERT, which could otherwise return early and leave the parameter
    // pointing at a destroyed listener.
    param ("fine").removeListener (&recorder);

    // Of 600 events in one block the first 511 arrive and the last 89 are dropped; older values
    // are not overwritten. The last one delivered is number 510, with value 126.
    ASSERT_EQ (recorder.values.size(), 511u);
    for (size_t i = 0; i < recorder.values.size(); ++i)
        ASSERT_EQ (recorder.values[i], (float) (i % 128) / 127.0f) << i;

    // The next tick starts from an empty queue.
    send ({ cc (1, 1, 127) });
    EXPECT_EQ (param ("fine").getValue(), 1.0f);
}

TEST_F (MidiLearnTest, RestoredMappingsAreKeptAsTheyStand)
{
    juce::ValueTree mappings ("MIDI_MAPPINGS");
    mappings.appendChild (map (7, juce::var(), "trim"), nullptr);       // no channel
    mappings.appendChild (map (20, 1, "delay"), nullptr);
    mappings.appendChild (map (20, 1, "rotate"), nullptr);              // same place: later wins
    mappings.appendChild (map (200, 1, "fine"), nullptr);               // controller out of range
    mappings.appendChild (map (21, 1, "nothing"), nullptr);             // unknown parameter
    // Numbers too long for an int would wrap to controller 1 on channel 1 if read naively.
    mappings.appendChild (map ("4294967297", "4294967297", "polarity"), nullptr);
    restoreMappings (mappings);

    // Entries that can't act are kept in the list as well, so all six count.
    EXPECT_EQ (midi.getMappings().size(), 6u);

    int number = 0, channel = 0;
    ASSERT_TRUE (midi.getMappingFor ("trim", number, channel));
    EXPECT_EQ (number, 7);
    EXPECT_EQ (channel, -1);

    // A missing channel reads as -1, which matches none of the 16 channels. Controller 72 is what
    // 200 would become if cut to seven bits, and 21 belongs to the unknown parameter.
    const auto trimBefore = param ("trim").getValue();
    for (int ch = 1; ch <= 16; ++ch)
        send ({ cc (ch, 7, 0), cc (ch, 21, 0), cc (ch, 200 & 0x7f, 0) });
    EXPECT_EQ (param ("trim").getValue(), trimBefore);
    EXPECT_EQ (param ("fine").getValue(), 0.0f);

    send ({ cc (1, 1, 127) });
    EXPECT_EQ (param ("polarity").getValue(), 0.0f);

    // Both entries for controller 20 stay listed, but only the later one, rotate, receives its
    // values.
    send ({ cc (1, 20, 127) });
    EXPECT_EQ (param ("rotate").getValue(), 1.0f);
    EXPECT_EQ (param ("delay").getValue(), 0.0f);

    // A state without mappings leaves none.
    processor.apvts.state.removeChild (savedMappings(), nullptr);
    // Restoring replaces the live mappings rather than adding to them, so controller 20 no longer
    // pulls rotate back to zero.
    midi.restoreFromState();
    EXPECT_TRUE (midi.getMappings().empty());
    send ({ cc (1, 20, 0) });
    EXPECT_EQ (param ("rotate").getValue(), 1.0f);
}

TEST_F (MidiLearnTest, RemovingAndClearingMappings)
{
    // Removing a mapping that doesn't exist leaves the state untouched.
    midi.removeMapping ("trim");
    EXPECT_FALSE (savedMappings().isValid());

    learn (1, 7, "trim");
    learn (1, 8, "delay");
    midi.removeMapping ("trim");
    EXPECT_EQ (savedMappings().getNumChildren(), 1);

    // Clearing leaves an empty child in the state instead of removing it, and the controller stops
    // working at once.
    midi.clearAllMappings();
    ASSERT_TRUE (savedMappings().isValid());
    EXPECT_EQ (savedMappings().getNumChildren(), 0);
    send ({ cc (1, 8, 127) });
    EXPECT_EQ (param ("delay").getValue(), 0.0f);
}

// Here nobody calls timerCallback: processBlock only passes the controller on, and the parameter
// moves once the message loop runs. The wait ends after 500 rounds of 20 ms, about ten seconds, at
// the latest.
TEST_F (MidiLearnTest, LearnedControllersReachTheParametersThroughProcessBlock)
{
    learn (1, 74, "trim");
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> audio (4, 64);
    audio.clear();
    auto midiBuffer = buffer ({ cc (1, 74, 127) });
    processor.processBlock (audio, midiBuffer);
    EXPECT_EQ (midiBuffer.getNumEvents(), 1); // only read

    // The message loop's timer delivers it: nothing records an undo step for MIDI. The bound on
    // the wait is generous so that a slow machine cannot fail the test; it ends at the first tick.
    for (int i = 0; i < 500 && param ("trim").getValue() != 1.0f; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (param ("trim").getValue(), 1.0f);
    EXPECT_TRUE (processor.undoHistory.stacks.undoStack.empty());
}
