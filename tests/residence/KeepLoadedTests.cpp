#include "KeepLoaded.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
/** Whether the shared object at this path is in the process. */
bool loaded (const char* path)
{
    auto* handle = dlopen (path, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose (handle);
    return true;
}

struct LoadCase
{
    const char* name;
    const char* path;
    bool keep;
};
} // namespace

// Two builds of one file, each loaded once in this process: the one let go shows that closing the
// last handle really unloads such an object, so the one kept stays only because it was kept.
TEST (KeepLoaded, AnObjectOutlivesItsLastHandleOnlyWhenKept)
{
    for (const auto& c : { LoadCase { "kept", KEELMARK_KEPT_OBJECT, true },
             LoadCase { "let go", KEELMARK_RELEASED_OBJECT, false } })
    {
        SCOPED_TRACE (c.name);
        ASSERT_FALSE (loaded (c.path)) << "loaded before the test";

        auto* handle = dlopen (c.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        const auto* function = dlsym (handle, "keelmarkLoadedObjectFunction");
        ASSERT_NE (function, nullptr) << dlerror();

        if (c.keep)
        {
            EXPECT_TRUE (orvane::residence::keepLoaded (function));
        }

        dlclose (handle);
        EXPECT_EQ (loaded (c.path), c.keep);
    }
}

TEST (KeepLoaded, AnAddressNoObjectHoldsKeepsNothing)
{
    const auto size = static_cast<size_t> (sysconf (_SC_PAGESIZE));
    auto* page = mmap (nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE (page, MAP_FAILED);

    EXPECT_FALSE (orvane::residence::keepLoaded (page)) << "an anonymous page";
    EXPECT_FALSE (orvane::residence::keepLoaded (nullptr)) << "no address";

    munmap (page, size);
}
