#pragma once

#include <LookAndFeel.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** The look and feel of the plug-in with an alert's text drawn from the framework's own layout, as
    alerts were drawn before letters came from installed typefaces; for alerts whose fonts have every
    letter. Keeps the layout and text area the framework last gave. */
class FrameworkAlertText : public tindra::LookAndFeel
{
public:
    using tindra::LookAndFeel::LookAndFeel;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout) override
    {
        area = textArea;
        layout = textLayout;
        juce::TextLayout none;
        tindra::LookAndFeel::drawAlertBox (g, alert, textArea, none);
        textLayout.draw (g, textArea.toFloat());
    }

    juce::Rectangle<int> area;
    juce::TextLayout layout;
};
