#pragma once

// Name lookups a test holds, as a name server that never answers would. While a `StalledLookup`
// exists, every lookup of a name in `StalledLookup::domain` waits until it goes; without one, such a
// lookup fails at once, so these names never reach the network. Every other name goes to the system's
// resolver. It works through the test executable's own getaddrinfo, which the network library's calls
// bind to: the executable must export that symbol (see tests/CMakeLists.txt).

#include <juce_core/juce_core.h>

class StalledLookup
{
public:
    /** The names held: this domain and every name below it. */
    static constexpr const char* domain = "stalled.test";

    /** Holds every lookup of the domain from now on. */
    StalledLookup();

    /** Lets every held lookup fail and waits (at most 30 s) until none is held any more. */
    ~StalledLookup();

    /** Lookups of the domain begun so far, held or not. */
    static int started();

    /** Waits (at most `timeoutMs`) until at least `count` lookups of the domain have begun. */
    static bool waitForLookups (int count, int timeoutMs = 30000);

    /** Lookups waiting right now. */
    static int held();

    JUCE_DECLARE_NON_COPYABLE (StalledLookup)
};
