#include "TindraEditor.h"

// Smallest bodies that keep the window correct: a plain canvas and no card texts yet.

void TindraEditor::Content::paint (juce::Graphics& g)
{
    g.fillAll (tindra::palette().canvas);
}

tindra::Layout TindraEditor::Content::layout() const
{
    return {};
}

tindra::Layout TindraEditor::meterCardLayout (int) const
{
    return {};
}
