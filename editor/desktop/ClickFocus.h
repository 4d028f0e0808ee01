#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tindra
{
/** Where the keyboard focus goes when the user clicks something on the canvas that takes no focus of
    its own (a header key, the artwork, an empty spot): to the window, where the shortcuts live, and
    never to a control the user did not pick. Without it the framework hands such a click's focus to
    the first control on the canvas, so arrow keys would then turn that knob. A click on a control or
    on the canvas also becomes what the window gives the keys back to when the system's focus returns
    to it, which under a window manager happens right after the click, and the window still holds
    the system's focus when the click ends. */
class ClickFocus : public juce::MouseListener
{
public:
    /** Clicks on `canvas` or anything on it give `window` the focus unless what was clicked takes it. */
    ClickFocus (juce::Component& canvas, juce::Component& window);
    ~ClickFocus() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    /** Makes the native window hand the keys back to what the click picked when it next gets the
        system's focus. */
    static void remember (juce::Component& picked);

    /** Takes the system's focus back for what the click picked, if it went elsewhere meanwhile, as of
        the release's time on the server, so that a focus change the host made later wins. A release
        the framework made up itself has no time, and the request then carries none. */
    static void keepKeys (juce::Component& picked);

    juce::Component& canvas;
    juce::Component& window;
    juce::Component::SafePointer<juce::Component> picked;

    JUCE_DECLARE_NON_COPYABLE (ClickFocus)
};
} // namespace tindra
