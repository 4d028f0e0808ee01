#pragma once

#include "PluginProcessor.h"
#include "TindraEditor.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

/** A prepared processor and, on request, a real window on it. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<DovaProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        // Host order: the window goes before the processor.
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }

    /** Opens the window (closing one already open). */
    TindraEditor& open()
    {
        editor.reset();
        editor = std::make_unique<TindraEditor> (*processor);
        return *editor;
    }

    /** Runs the message loop for a while so posted calls and timers get their turn. */
    static void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until the condition holds, for at most the given time. */
    template <typename Condition>
    static bool pumpUntil (Condition condition, int limitMilliseconds = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMilliseconds;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    /** A mouse event on a component at a point of its own, as the framework would deliver it. */
    static juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
            p,
            mods,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &c,
            &c,
            now,
            p,
            now,
            clicks,
            false };
    }

    /** Clicks a button the way the framework does, and waits until its click has run. */
    static bool click (juce::Button& button)
    {
        struct Clicked : public juce::Button::Listener
        {
            void buttonClicked (juce::Button*) override { seen = true; }
            bool seen = false;
        } clicked;

        // The listeners hear of a click just before its callback runs, in the same message.
        button.addListener (&clicked);
        button.triggerClick();
        const auto ran = pumpUntil ([&]
            { return clicked.seen; },
            30000);
        button.removeListener (&clicked);
        EXPECT_TRUE (ran) << button.getName() << " was not clicked";
        return ran;
    }

    /** The parameter of an ID. */
    juce::RangedAudioParameter& parameter (const char* id) { return *processor->apvts.getParameter (id); }

    TemporaryHome home;
    std::unique_ptr<DovaProcessor> processor;
    std::unique_ptr<TindraEditor> editor;
};
