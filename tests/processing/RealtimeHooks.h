#pragma once

/*  The processing tests replace the global allocation functions, malloc and the mutex locks with
    counting versions (RealtimeHooks.cpp). They count only on a thread that holds a
    realtime::Armed guard, so every other test runs as before.
*/
namespace realtime
{
/** Allocations made by armed threads since the newest guard was made. */
int allocations() noexcept;
/** Mutex locks and try-locks made by armed threads since the newest guard was made. */
int locks() noexcept;
/** True while the current thread is armed. */
bool isArmed() noexcept;

/** Arms the hooks for the current thread while it lives, from zero. */
struct Armed
{
    Armed();
    ~Armed();
    Armed (const Armed&) = delete;
    Armed& operator= (const Armed&) = delete;
};
} // namespace realtime
