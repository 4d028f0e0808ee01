#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** A virtual X display of its own for one test: Xvfb at a chosen depth, with or without the
    shared-memory extension, holding the atoms a bare display lacks (see scripts/test.sh). Stopped
    when the object goes, and killed by the system when the thread that made it ends first (so make
    it on the test's own thread): a test process that ctest kills leaves no server behind. */
class VirtualDisplay
{
public:
    VirtualDisplay (int depth, bool sharedMemory, int width = 1280, int height = 800);
    ~VirtualDisplay();

    /** The display's name (":N"), or empty when it did not start; `error` then says why. */
    juce::String name;
    juce::String error;

    /** The server's process id, or -1 when none was started. */
    pid_t serverProcess() const { return server; }

private:
    pid_t server = -1;
    void* connection = nullptr;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};
