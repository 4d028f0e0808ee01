#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The host's side of a plug-in window, as a host that never shrinks it holds it: the plug-in's
    window lives in the host's, a request to grow is granted, and a request to shrink is answered
    with the host's current size. The answer comes either at once, inside the request, or later
    from the message loop, as a host's run loop delivers it. Dragging the host window's edge gives
    the plug-in's window the new size. */
class ShrinkRefusingHost : public juce::Component
{
public:
    enum class Answer
    {
        atOnce,
        later
    };

    ShrinkRefusingHost (juce::Component& windowToHold, Answer answerToUse)
        : window (&windowToHold), answer (answerToUse)
    {
        setSize (windowToHold.getWidth(), windowToHold.getHeight());
        addAndMakeVisible (windowToHold);
    }

    ~ShrinkRefusingHost() override
    {
        if (window != nullptr)
            removeChildComponent (window.getComponent());
    }

    /** The user drags the host window's edge to this size. */
    void drag (int width, int height) { setSize (width, height); }

    /** Whether an answer is still on its way. */
    bool answering() const { return pending > 0; }

    void resized() override
    {
        if (window != nullptr)
            window->setBounds (getLocalBounds());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != window.getComponent())
            return;

        const auto wanted = child->getBounds();
        if (wanted.getWidth() >= getWidth() && wanted.getHeight() >= getHeight())
        {
            setSize (wanted.getWidth(), wanted.getHeight());
            return;
        }

        if (answer == Answer::atOnce)
        {
            child->setBounds (getLocalBounds());
            return;
        }

        ++pending;
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<ShrinkRefusingHost> (this)]
            {
                if (self == nullptr)
                    return;
                --self->pending;
                self->resized(); });
    }

private:
    juce::Component::SafePointer<juce::Component> window;
    Answer answer;
    int pending = 0;
};
