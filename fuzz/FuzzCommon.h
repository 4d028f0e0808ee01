#pragma once

#include "PluginProcessor.h"

#include <cmath>
#include <cstdlib>

namespace fuzz
{
    /** Starts the framework once for the whole run. It is never shut down: at exit the
        framework's own statics may already be gone when a static initialiser would run. */
    inline void startFramework()
    {
        juce::initialiseJuce_GUI();
    }

    /** Stops the run when something outside input must never cause has happened. */
    inline void require (bool condition)
    {
        if (! condition)
            std::abort();
    }

    /** Every parameter, stored slot value and engine setting is finite and in range. */
    inline void requireSaneState (DovaProcessor& processor)
    {
        for (auto* p : processor.getParameters())
            require (std::isfinite (p->getValue()) && p->getValue() >= 0.0f && p->getValue() <= 1.0f);

        for (auto v : processor.getOtherSlot().values)
            require (std::isfinite (v) && v >= 0.0f && v <= 1.0f);

        const auto s = processor.readSettings();
        require (std::isfinite (s.delayMs) && std::isfinite (s.fine) && std::isfinite (s.rotateDeg)
                 && std::isfinite (s.centerHz) && std::isfinite (s.trimDb));

        require ((unsigned int) processor.getCurrentProgram() < (unsigned int) processor.getNumPrograms());
    }
}
