#pragma once

#include "UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvane::update
{
/** The card over the host on which the checker shows each state: a dimmed layer with a centred card
    holding a title, a body, the release notes or a progress bar and line, and up to two buttons. It
    changes the checker's state only through `primaryClicked` and `dismiss`. */
class UpdateChecker::Overlay : public juce::Component
{
public:
    /** The progress bar; a negative value draws the moving indeterminate pattern. */
    class Bar : public juce::Component, private juce::Timer
    {
    public:
        Bar();

        /** Progress 0 to 1, or negative for indeterminate. */
        double value = 0.0;

        /** True while the indeterminate pattern is animating. */
        bool isAnimating() const { return isTimerRunning(); }

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        void timerCallback() override;

        // Only the argument the look and feel's progress-bar drawing needs; never shown.
        double barValue = 0.0;
        juce::ProgressBar progressBar { barValue };
    };

    /** Builds the card for `owner`, every piece hidden. */
    explicit Overlay (UpdateChecker& owner);

    /** Fills texts, buttons and visibility from the owner's state, lays out and takes focus. */
    void configure();

    /** Updates the bar and the progress line from the owner's progress. */
    void refreshProgress();

    /** Where the card lies inside the overlay. */
    juce::Rectangle<int> getCardBounds() const noexcept { return card; }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float) override;

    UpdateChecker& owner;
    juce::Label title;
    juce::Label body;
    juce::Label progressText;
    juce::TextEditor notesView;
    Bar bar;
    juce::TextButton primaryButton;
    juce::TextButton secondaryButton;

private:
    int textHeight (juce::Label& label, int width);

    juce::Rectangle<int> card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};
} // namespace orvane::update
