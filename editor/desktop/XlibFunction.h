#pragma once

namespace tindra::xlib
{
/** A function of the X library the framework loaded, by name; null when no such library is loaded
    or it has no such function. The plug-in does not link the library itself: the framework loads it
    at run time, and everything here reaches it the same way. Call once the framework has opened its
    connection. Elsewhere this finds nothing. */
void* function (const char* name);
} // namespace tindra::xlib
