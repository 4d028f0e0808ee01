#include "KeepLoaded.h"

#if defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__)
    #define KEELMARK_HAS_DLADDR 1
    #include <dlfcn.h>
#endif

namespace orvane::residence
{
bool keepLoaded ([[maybe_unused]] const void* address)
{
#if KEELMARK_HAS_DLADDR
    // The object found by the address, whatever its file is called here. Opening it again without
    // loading it marks it never to be unloaded; the handle stays open on purpose.
    Dl_info info {};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return false;

    return dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
#else
    return false;
#endif
}
} // namespace orvane::residence
