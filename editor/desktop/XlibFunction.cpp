#include "XlibFunction.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 #include <dlfcn.h>
 #include <initializer_list>

namespace tindra::xlib
{
void* function (const char* name)
{
    // Never closed again: the library then stays where it is for the process, so a function kept
    // from it stays good even if the framework shuts down and loads the library again.
    for (auto* file : { "libX11.so.6", "libX11.so" })
        if (auto* library = dlopen (file, RTLD_LAZY | RTLD_NOLOAD))
            if (auto* found = dlsym (library, name))
                return found;
    return nullptr;
}
} // namespace tindra::xlib

#else

namespace tindra::xlib
{
void* function (const char*)
{
    return nullptr;
}
} // namespace tindra::xlib

#endif
