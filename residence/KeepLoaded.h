#pragma once

namespace orvane::residence
{
/** Keeps the loaded object that holds this address (a shared library, the plug-in's own module) in
    the process until the process ends, however often it is unloaded: for an object whose code may
    still run after its last user let go of it. Returns whether the object is kept: false for an
    address no loaded object holds, and always elsewhere than on Linux and BSD. */
bool keepLoaded (const void* address);
} // namespace orvane::residence
