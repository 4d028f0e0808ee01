// Learned controllers and a learn in progress on the audio road: no allocation, no lock. The
// counting hooks are shared with the engine's real-time test.

#include "PluginProcessor.h"
#include "RealtimeHooks.h"

#include <gtest/gtest.h>

TEST (MidiRealtime, ProcessBlockWithLearnedControllersAndALearnInProgress)
{
    DovaProcessor processor;
    auto& midi = processor.midiLearn;

    // Learned controllers on every parameter.
    const char* ids[] = { "polarity", "delay", "fine", "rotate", "center", "trim", "bypass" };
    for (int i = 0; i < 7; ++i)
    {
        midi.startLearn();
        juce::MidiBuffer one;
        one.addEvent (juce::MidiMessage::controllerEvent (1 + i, 10 + i, 0), 0);
        midi.processMidi (one);
        midi.timerCallback();
        midi.completeLearn (ids[i]);
    }

    constexpr int maxBlock = 512;
    processor.prepareToPlay (48000.0, maxBlock);

    // Everything a host could send, built before watching: controllers on every channel, notes,
    // pitch bend and a SysEx long enough that a MidiMessage copy of it would allocate.
    juce::MidiBuffer busy;
    for (int i = 0; i < 700; ++i)
        busy.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, i % 128, i % 128), i % maxBlock);
    busy.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 3);
    busy.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 4);
    std::vector<juce::uint8> sysex (300, 0x11);
    busy.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), (int) sysex.size()), 5);
    const juce::MidiBuffer empty;

    juce::AudioBuffer<float> audio (4, maxBlock);

    const struct
    {
        const char* what;
        bool learning;
        const juce::MidiBuffer* events;
    } cases[] = {
        { "learned controllers", false, &busy },
        { "learn in progress", true, &busy },
        { "no events", false, &empty },
    };

    for (const auto& c : cases)
    {
        if (c.learning)
            midi.startLearn();
        else
            midi.cancel();

        for (int block = 0; block < 4; ++block)
        {
            audio.clear();
            auto events = *c.events; // the copy is the host's, not the audio road's

            realtime::Armed guard;
            processor.processBlock (audio, events);
            ASSERT_EQ (realtime::allocations(), 0) << c.what;
            ASSERT_EQ (realtime::locks(), 0) << c.what;
        }

        midi.timerCallback();
    }
}
