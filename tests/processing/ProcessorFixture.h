#pragma once

#include "PluginProcessor.h"

#include <gtest/gtest.h>

/** Counts value changes and gesture starts of every parameter of a processor while it lives. */
struct ChangeCounter : juce::AudioProcessorParameter::Listener
{
    explicit ChangeCounter (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* param : processor.getParameters())
            param->addListener (this);
    }

    ~ChangeCounter() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
    }

    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }

    juce::AudioProcessor& processor;
    int changes = 0;
    int gestures = 0;
};

/** A fresh processor with its parameters reached by ID in real units. */
class ProcessorFixture : public testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id) { return *processor.apvts.getParameter (id); }

    float real (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    /** Host automation: a change without a gesture. */
    void set (const char* id, float realValue)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
    }

    /** A knob drag: the gesture start takes the checkpoint, then the value moves. */
    void gesture (const char* id, float realValue)
    {
        auto& p = param (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
        p.endChangeGesture();
    }

    DovaProcessor processor;
};
