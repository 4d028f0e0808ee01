#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tindrakit
{
/** The value one arrow press moves a knob to, upwards for a direction above 0 and downwards
    otherwise, kept within the range: the framework's step from the value its line shows, landing on
    a value the line shows, and at least the next shown value where that step shows nothing new.
    shownStep gives the smallest change the line shows at a value (above 0); shownText, when set, is
    the line itself, which tells where a value exactly between two shown ones is rounded to. */
double arrowTarget (double value,
    int direction,
    double frameworkStep,
    const std::function<double (double)>& shownStep,
    const std::function<juce::String (double)>& shownText,
    juce::Range<double> range);
} // namespace tindrakit
