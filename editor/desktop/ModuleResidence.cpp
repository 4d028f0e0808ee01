#include "ModuleResidence.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 #include <atomic>
 #include <dlfcn.h>

namespace tindra::residence
{
namespace
{
    std::atomic<bool> kept { false };
}

void keepModuleLoaded()
{
    if (kept.load())
        return;

    // This module, found by one of its own functions whatever its file is called. Opening it again
    // without loading it marks it never to be unloaded; the handle stays open on purpose.
    Dl_info info {};
    if (dladdr (reinterpret_cast<void*> (&keepModuleLoaded), &info) == 0 || info.dli_fname == nullptr)
        return;

    if (dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
        kept.store (true);
}

bool moduleKept()
{
    return kept.load();
}
} // namespace tindra::residence

#else

namespace tindra::residence
{
void keepModuleLoaded() {}

bool moduleKept()
{
    return false;
}
} // namespace tindra::residence

#endif
