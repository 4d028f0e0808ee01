#pragma once

#include <LookAndFeel.h>

#include <juce_gui_basics/juce_gui_basics.h>

/** The look and feel of the plug-in, keeping the text layout and text area of the alert it drew last
    (the framework's own layout of the alert's text, drawn as it is). */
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
