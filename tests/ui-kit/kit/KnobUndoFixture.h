#pragma once

#include "ui-kit/KitTestSupport.h"

#include <RoomKnob.h>
#include <UndoHistory.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace kittest
{
/** The least processor that owns one parameter, for an undo history to listen to. */
class OneParameterProcessor : public juce::AudioProcessor
{
public:
    OneParameterProcessor()
    {
        addParameter (parameter = new juce::AudioParameterFloat ({ "delay", 1 }, "Delay", { 0.0f, 20.0f }, 0.0f));
    }

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "probe"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioParameterFloat* parameter = nullptr;
};

/** The trim-sized room knob bound to a parameter with an undo history, and a clock the test moves. */
class KnobUndoFixture : public testing::Test
{
protected:
    KnobUndoFixture()
    {
        knob.undoHistory = &history;
        knob.clock = [this]
        { return nowMs; };
    }

    /** One wheel notch at a time on the test clock, with its own event time as real wheels have. */
    void wheel (double atMs, float deltaY = 0.1f)
    {
        nowMs = atMs;
        const auto when = juce::Time ((juce::int64) (1000000.0 + atMs));
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        knob.mouseWheelMove (mouseEvent (knob, knob.centre, {}, when, 0), details);
    }

    float value() const { return processor.parameter->get(); }
    size_t undoSteps() const { return history.stacks.undoStack.size(); }

    OneParameterProcessor processor;
    dova::UndoHistory history { processor, 128 };
    dovakit::RoomKnob knob { kitFonts(), tindrakit::Finish::pearl, tindrakit::KnobSize::medium, "Fine", juce::Colour (0xff38c8dc), { 168.0f, 488.0f }, 56.0f };
    juce::SliderParameterAttachment attachment { *processor.parameter, knob, nullptr };
    double nowMs = 0.0;
};
} // namespace kittest
