#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** A virtual X display of its own for one test: Xvfb at a chosen depth, with or without the
    shared-memory extension, holding the atoms a bare display lacks (see scripts/test.sh). Stopped
    when the object goes. */
class VirtualDisplay
{
public:
    VirtualDisplay (int depth, bool sharedMemory, int width = 1280, int height = 800);
    ~VirtualDisplay();

    /** The display's name (":N"), or empty when it did not start; `error` then says why. */
    juce::String name;
    juce::String error;

private:
    pid_t server = -1;
    void* connection = nullptr;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};
