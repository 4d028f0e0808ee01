#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The page of licence notices for the software and typefaces the plug-in contains. */
namespace kestnotices
{
/** Covers the whole window, dims it and shows the notices text in a scrolling panel. */
class Overlay : public juce::Component
{
public:
    Overlay();
    ~Overlay() override;

    /** Builds the text panel when needed, shows the overlay and takes the keyboard focus. */
    void open();
    /** Hides the overlay; the panel is freed shortly after unless it is opened again first. */
    void dismiss();
    /** While shown, takes the keyboard focus back from anything that lies under it. The owner calls
        this when the focus moves in its window: the window, active again after a menu of its own
        closed, hands the focus back to whatever held it before the menu opened, after `open` took it. */
    void reclaimFocus();

    /** The panel's rectangle for the overlay's bounds: centred, 200 x 160 to 720 x 560. */
    static juce::Rectangle<int> panelFor (juce::Rectangle<int> bounds);
    /** The title strip inside a panel. */
    static juce::Rectangle<int> titleFor (juce::Rectangle<int> panel);
    /** The text panel inside a panel. */
    static juce::Rectangle<int> textFor (juce::Rectangle<int> panel);
    /** The Close button inside a panel. */
    static juce::Rectangle<int> closeFor (juce::Rectangle<int> panel);
    /** The notices text as embedded, or empty when the resource is missing. */
    static juce::String noticesText();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    std::unique_ptr<juce::TextEditor> textPanel;
    std::unique_ptr<juce::TextButton> closeButton;
    juce::Colour panelColour { 0xff1c1e22 };
    juce::Colour textColour { 0xffe8e8e8 };
    juce::Colour buttonColour { 0xff3a78f2 };
    juce::Colour textBackground { 0xff121417 };

private:
    /** Whether c is the owner or lies on a sibling below the overlay. */
    bool covers (const juce::Component& c) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};

/** Adds "Third-party notices…" to a menu; it opens the overlay while the overlay exists. */
void addMenuItem (juce::PopupMenu& menu, Overlay& overlay);
} // namespace kestnotices
