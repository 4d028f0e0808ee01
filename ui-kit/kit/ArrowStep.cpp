#include "ArrowStep.h"

#include <cmath>

namespace tindrakit
{
namespace
{
    /** The value on the grid of shown values that the line shows for `value`. */
    double shownValue (double value, const std::function<double (double)>& shownStep, const std::function<juce::String (double)>& shownText)
    {
        // The line rounds in its own way (halves to even for whole numbers, tenths in single
        // precision), so a value on a half is placed by what the line reads, not by arithmetic here.
        const auto step = shownStep (value);
        const auto below = std::floor (value / step) * step;
        if (shownText)
        {
            const auto text = shownText (value);
            if (shownText (below) == text)
                return below;
            if (shownText (below + step) == text)
                return below + step;
        }

        return std::round (value / step) * step;
    }

    bool showsTheSame (double a, double b, const std::function<juce::String (double)>& shownText)
    {
        return shownText ? shownText (a) == shownText (b) : a == b;
    }
} // namespace

double arrowTarget (double value,
    int direction,
    double frameworkStep,
    const std::function<double (double)>& shownStep,
    const std::function<juce::String (double)>& shownText,
    juce::Range<double> range)
{
    const auto sign = direction > 0 ? 1.0 : -1.0;

    // Step from what the line shows, not from the value itself: a value that rounds up to the next
    // shown one would otherwise take a press that changes nothing on screen. Landing on a shown value
    // keeps the opposite press able to bring the same text back.
    const auto shown = shownValue (value, shownStep, shownText);
    const auto landing = range.clipValue (shownValue (range.clipValue (shown + sign * frameworkStep), shownStep, shownText));
    if (! showsTheSame (landing, shown, shownText))
        return landing;

    // The framework's step is finer than the line there: the next shown value. Where the display grows
    // finer on the way (10 degrees to 9.9, 1.0 kHz to 999 Hz) the finer step is the next shown value;
    // counting whole steps keeps the result on the shown grid.
    const auto step = juce::jmin (shownStep (shown), shownStep (shown + sign * shownStep (shown)));
    return range.clipValue ((std::round (shown / step) + sign) * step);
}
} // namespace tindrakit
