#include "RealtimeHooks.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
    #include <pthread.h>
#endif

// Replacements for the whole processing test executable; see RealtimeHooks.h.
namespace
{
thread_local bool armed = false;
std::atomic<int> allocations { 0 };
std::atomic<int> locks { 0 };

void noteAllocation() noexcept
{
    if (armed)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void* rawAllocate (std::size_t size) noexcept;

void* allocate (std::size_t size)
{
    noteAllocation();
    if (auto* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto a = std::max ((std::size_t) alignment, sizeof (void*));
    void* p = nullptr;
    if (posix_memalign (&p, a, size == 0 ? a : size) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return rawAllocate (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if defined(__GLIBC__)
// The C allocator and mutexes are interposed too, forwarding to the C library's own entry points,
// so that allocations and locks below the C++ layer (framework code, the C library) are seen.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    int keelmarkRealMutexLock (pthread_mutex_t*);
    // The C library's own lock, reached by its versioned name so that this one can take its place.
    __asm__(".symver keelmarkRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (armed)
            locks.fetch_add (1, std::memory_order_relaxed);
        return keelmarkRealMutexLock (mutex);
    }

    int keelmarkRealMutexTryLock (pthread_mutex_t*);
    __asm__(".symver keelmarkRealMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");

    // A try-lock is still a lock: it can fail and make the audio road skip its work.
    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        if (armed)
            locks.fetch_add (1, std::memory_order_relaxed);
        return keelmarkRealMutexTryLock (mutex);
    }
}
#endif

namespace
{
// operator new is counted once, not again by the interposed malloc underneath it.
void* rawAllocate (std::size_t size) noexcept
{
#if defined(__GLIBC__)
    return __libc_malloc (size);
#else
    return std::malloc (size);
#endif
}
} // namespace

namespace realtime
{
int allocations() noexcept { return ::allocations.load(); }
int locks() noexcept { return ::locks.load(); }
bool isArmed() noexcept { return armed; }

Armed::Armed()
{
    ::allocations = 0;
    ::locks = 0;
    armed = true;
}

Armed::~Armed() { armed = false; }
} // namespace realtime
