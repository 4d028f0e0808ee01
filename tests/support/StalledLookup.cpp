/*
 * Interposes `getaddrinfo` so that lookups of one domain block while a `StalledLookup` exists and
 * then fail. The replacement sends matching names to `stall` and passes others to the next
 * definition of the function. Resolver threads and the test's objects meet in a single `Lookups`
 * instance, whose mutex guards every field and whose condition variable signals both new lookups
 * and releases.
 */
#include "StalledLookup.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>
#include <strings.h>

namespace
{
struct Lookups
{
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    // Counts releases: a lookup held before one never waits again, even if a new hold began meanwhile.
    int releases = 0;
    // Never reset, so it adds up over all holds in the process.
    int started = 0;
    int held = 0;

    static Lookups& instance()
    {
        static Lookups lookups;
        return lookups;
    }

    int stall()
    {
        std::unique_lock<std::mutex> l (mutex);
        ++started;
        // A lookup that noted 0 leaves once `releases` is 1, whatever `holding` says by then. With
        // no hold in force the wait returns at once.
        const auto release = releases;
        ++held;
        changed.notify_all();
        changed.wait (l, [&]
            { return ! holding || releases != release; });
        --held;
        // Wakes the destructor, which waits for `held` to reach 0.
        changed.notify_all();
        return EAI_NONAME;
    }
};

bool isStalledName (const char* node)
{
    const auto length = std::strlen (node);
    const auto domainLength = std::strlen (StalledLookup::domain);

    if (length == domainLength)
        return ::strcasecmp (node, StalledLookup::domain) == 0;

    // The dot check keeps whole labels: "a.stalled.test" matches, "mystalled.test" does not.
    return length > domainLength && node[length - domainLength - 1] == '.'
           && ::strcasecmp (node + length - domainLength, StalledLookup::domain) == 0;
}
} // namespace

// Replaces the C library's for the whole test executable, the network library's resolver thread
// included; names outside the held domain are passed on unchanged.
extern "C" int getaddrinfo (const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    if (node != nullptr && isStalledName (node))
        return Lookups::instance().stall();

    using Lookup = int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // RTLD_NEXT skips this definition; a plain call by name would come back here.
    static const auto next = reinterpret_cast<Lookup> (::dlsym (RTLD_NEXT, "getaddrinfo"));
    return next != nullptr ? next (node, service, hints, result) : EAI_SYSTEM;
}

StalledLookup::StalledLookup()
{
    auto& s = Lookups::instance();
    const std::lock_guard<std::mutex> l (s.mutex);
    // `holding` is a single flag, so holds can't overlap: the first to end would release both.
    jassert (! s.holding);
    s.holding = true;
}

StalledLookup::~StalledLookup()
{
    auto& s = Lookups::instance();
    std::unique_lock<std::mutex> l (s.mutex);
    s.holding = false;
    ++s.releases;
    s.changed.notify_all();
    // Waiting gives up the mutex, which the held lookups need in order to leave.
    s.changed.wait_for (l, std::chrono::seconds (30), [&]
        { return s.held == 0; });
}

int StalledLookup::started()
{
    auto& s = Lookups::instance();
    const std::lock_guard<std::mutex> l (s.mutex);
    return s.started;
}

int StalledLookup::held()
{
    auto& s = Lookups::instance();
    const std::lock_guard<std::mutex> l (s.mutex);
    return s.held;
}

bool StalledLookup::waitForLookups (int count, int timeoutMs)
{
    auto& s = Lookups::instance();
    std::unique_lock<std::mutex> l (s.mutex);
    return s.changed.wait_for (l, std::chrono::milliseconds (timeoutMs), [&]
        { return s.started >= count; });
}
