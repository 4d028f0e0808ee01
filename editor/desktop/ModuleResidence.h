#pragma once

namespace tindra::residence
{
/** Keeps the plug-in's module in the process until the process ends, whatever the host does to
    unload it.

    The framework tests once, as its window system starts, whether the X server can share images
    with it, and it traps that test's errors by putting a handler of its own in the process's one X
    error handler and the one before it back afterwards (see XRequestGuard.h). A host thread that
    saves and restores that handler around its own error traps meanwhile can put the framework's
    handler back in for good, and that handler is code of this module. Were the module unmapped
    after that, the host's next X error would call into nothing and end the process; kept, it calls
    a handler that notes the error and returns.

    Call from every instance the host creates (cheap after the first call). Elsewhere than on Linux
    and BSD this does nothing. */
void keepModuleLoaded();

/** Whether this module has been kept loaded for the rest of the process. */
bool moduleKept();
} // namespace tindra::residence
