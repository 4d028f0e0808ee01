#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The ways a host closes the window around a view and opens it again: `outer` is the host's
    window on the desktop, `inner` a component inside it that holds the view, or the view itself. */
struct WindowClosing
{
    const char* what;
    std::function<void()> close, reopen;
    bool toldAtOnce; // leaving the desktop is announced to nobody: seen at the next look
};

inline std::vector<WindowClosing> windowClosings (juce::Component& outer, juce::Component& inner)
{
    return {
        { "the host's window hidden", [&]
            { outer.setVisible (false); },
            [&]
            { outer.setVisible (true); },
            true },
        { "the component around the view hidden", [&]
            { inner.setVisible (false); },
            [&]
            { inner.setVisible (true); },
            true },
        { "taken out of the host's window", [&]
            { outer.removeChildComponent (&inner); },
            [&]
            { outer.addAndMakeVisible (inner); },
            true },
        { "the host's window off the desktop", [&]
            { outer.removeFromDesktop(); },
            [&]
            { outer.addToDesktop (0); },
            false },
    };
}
