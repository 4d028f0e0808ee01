#pragma once

#include "PluginProcessor.h"

#include <gtest/gtest.h>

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
