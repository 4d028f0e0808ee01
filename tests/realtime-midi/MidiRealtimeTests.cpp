// The audio road must neither allocate nor lock. Every malloc (operator new and the framework's
// HeapBlock both end there) and every mutex lock made by the thread under watch is counted; this
// executable stands alone so its replacements reach no other test.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    // Per thread, so what other threads allocate or lock meanwhile is not counted. It has a
    // constant initialiser, so malloc can read it without any set-up running first.
    thread_local bool watching = false;
    std::atomic<int> allocations { 0 };
    std::atomic<int> locks { 0 };

    // Does not count by itself: std::malloc resolves to the replacement below, which adds one, so
    // a new is counted once. A size of 0 asks for one byte because malloc (0) may return null,
    // which operator new must not do.
    void* counted (std::size_t size)
    {
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    // Zeroes both counts before it starts watching, and stops at the end of its scope. Use one at
    // a time on a thread: a second would reset the counts, and its end would stop the first.
    struct Watch
    {
        Watch()
        {
            allocations = 0;
            locks = 0;
            watching = true;
        }

        ~Watch() { watching = false; }
    };
}

void* operator new (std::size_t size) { return counted (size); }
void* operator new[] (std::size_t size) { return counted (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
// Everything the operators above hand out comes from malloc, so each form of delete has to give it
// back with free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

extern "C"
{
    // glibc's own entry points. Going through them keeps the replacements from calling themselves,
    // and avoids a dlsym lookup, which may itself allocate.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size)
    {
        if (watching)
            ++allocations;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        if (watching)
            ++allocations;
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // Counts the call even when the block could grow or shrink in place.
        if (watching)
            ++allocations;
        return __libc_realloc (p, size);
    }
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    using Lock = int (*) (pthread_mutex_t*);
    // RTLD_NEXT finds the definition that comes after this one, so the real mutex is still locked.
    // The lookup is done once, on the first call.
    static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (watching)
        ++locks;

    return real (m);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* m)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));

    // An attempt counts whether or not it gets the mutex.
    if (watching)
        ++locks;

    return real (m);
}

// Proves that the replacements are really in use; without this, the zeros demanded by the next
// test could just mean that nothing is counted.
TEST (MidiRealtime, CountersSeeWhatTheyWatch)
{
    {
        Watch watch;
        auto* p = new int (3);
        delete p;
        juce::HeapBlock<char> block (100);
        std::mutex m;
        m.lock();
        m.unlock();
        // One for the new int, one for the HeapBlock; the delete adds nothing.
        EXPECT_EQ (allocations.load(), 2);
        EXPECT_GE (locks.load(), 1);
    }
}

TEST (MidiRealtime, ProcessBlockWithLearnedControllersAndALearnInProgress)
{
    DovaProcessor processor;
    auto& midi = processor.midiLearn;

    // Learned controllers on every parameter.
    const char* ids[] = { "polarity", "delay", "fine", "rotate", "center", "trim", "bypass" };
    // Runs a whole learn for each parameter, calling the timer callback directly instead of
    // waiting for a timer. The pairs differ: "polarity" gets channel 1 and controller 10, "bypass"
    // channel 7 and controller 16.
    for (int i = 0; i < 7; ++i)
    {
        midi.startLearn();
        juce::MidiBuffer one;
        one.addEvent (juce::MidiMessage::controllerEvent (1 + i, 10 + i, 0), 0);
        midi.processMidi (one);
        midi.timerCallback();
        midi.completeLearn (ids[i]);
    }

    constexpr int maxBlock = 512;
    processor.prepareToPlay (48000.0, maxBlock);

    // Everything a host could send, built before watching: controllers on every channel, notes,
    // pitch bend and a SysEx long enough that a MidiMessage copy of it would allocate.
    juce::MidiBuffer busy;
    // The remainders keep each field in range and each position inside the block: event 600 is
    // controller 88 on channel 9, at sample 88.
    for (int i = 0; i < 700; ++i)
        busy.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, i % 128, i % 128), i % maxBlock);
    busy.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 3);
    busy.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 4);
    std::vector<juce::uint8> sysex (300, 0x11);
    busy.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), (int) sysex.size()), 5);
    const juce::MidiBuffer empty;

    juce::AudioBuffer<float> audio (4, maxBlock);

    const struct { const char* what; bool learning; const juce::MidiBuffer* events; } cases[] = {
        { "learned controllers", false, &busy },
        { "learn in progress", true, &busy },
        { "no events", false, &empty },
    };

    for (const auto& c : cases)
    {
        if (c.learning)
            midi.startLearn();
        else
            midi.cancel();

        for (int block = 0; block < 4; ++block)
        {
            audio.clear();
            auto events = *c.events; // the copy is the host's, not the audio road's

            // Made anew for each block, after the copy, so every block must reach zero by itself,
            // the first one after a change of state included.
            Watch watch;
            processor.processBlock (audio, events);
            ASSERT_EQ (allocations.load(), 0) << c.what;
            ASSERT_EQ (locks.load(), 0) << c.what;
        }

        // Runs after the last Watch has ended, so it is free to allocate and lock.
        midi.timerCallback();
    }
}
