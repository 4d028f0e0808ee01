#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__GLIBC__)
    #include <pthread.h>
#endif

/*  Global allocation and lock hooks for this test executable. They only count while the current
    thread is armed, so every other test runs as before; the audio road is run armed and must
    leave the counters at zero.
*/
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

    /** Arms the hooks for the current thread while it lives. */
    struct Armed
    {
        Armed()
        {
            allocations = 0;
            locks = 0;
            armed = true;
        }
        ~Armed() { armed = false; }
    };
}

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
    __asm__ (".symver keelmarkRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (armed)
            locks.fetch_add (1, std::memory_order_relaxed);
        return keelmarkRealMutexLock (mutex);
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

    using Set = juce::AudioChannelSet;

    juce::AudioProcessor::BusesLayout layoutOf (Set main, Set sidechain)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (main);
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (main);
        return layout;
    }

    /** One combination of every control, indexed so that a run visits them all. */
    struct Combination
    {
        bool polarity, bypass;
        int listen;
        float delay, fine, rotate, center, trim;

        static constexpr int count = 2 * 2 * 3 * 3 * 2 * 3 * 2 * 3;

        static Combination at (int index)
        {
            const auto pick = [&index] (int n) { const auto v = index % n; index /= n; return v; };
            Combination c;
            c.polarity = pick (2) == 1;
            c.bypass = pick (2) == 1;
            c.listen = pick (3);
            c.delay = std::array { 0.0f, 0.5f, 20.0f }[(size_t) pick (3)];
            c.fine = std::array { 0.0f, 0.5f }[(size_t) pick (2)];
            c.rotate = std::array { 0.0f, 90.0f, 180.0f }[(size_t) pick (3)];
            c.center = std::array { 40.0f, 2000.0f }[(size_t) pick (2)];
            c.trim = std::array { -24.0f, 0.0f, 12.0f }[(size_t) pick (3)];
            return c;
        }

        void applyTo (DovaProcessor& processor) const
        {
            const auto set = [&processor] (const char* id, float real)
            {
                auto* p = processor.apvts.getParameter (id);
                p->setValueNotifyingHost (p->convertTo0to1 (real));
            };
            set ("polarity", polarity ? 1.0f : 0.0f);
            set ("bypass", bypass ? 1.0f : 0.0f);
            set ("delay", delay);
            set ("fine", fine);
            set ("rotate", rotate);
            set ("center", center);
            set ("trim", trim);
            processor.listenMode = listen;
        }
    };
}

TEST (RealtimeSafety, TheHooksSeeAllocationsAndLocks)
{
    // Without this the test below could pass by counting nothing.
    {
        Armed guard;
        void* volatile p = ::operator new (24);
        ::operator delete (p);
        EXPECT_EQ (allocations.load(), 1);
    }
#if defined(__GLIBC__)
    {
        Armed guard;
        void* volatile p = std::malloc (24);
        std::free (p);
        EXPECT_EQ (allocations.load(), 1);

        std::mutex m;
        m.lock();
        m.unlock();
        juce::CriticalSection cs;
        cs.enter();
        cs.exit();
        EXPECT_EQ (locks.load(), 2);
    }
#endif
    EXPECT_FALSE (armed);
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int preparedSizes[] = { 1, 64, 512, 4096 };
    const int blockSizes[] = { 1, 2, 64, 333, 512, 1024, 4096, 8192 };
    const struct { Set main, sidechain; } layouts[] = {
        { Set::stereo(), Set::stereo() },
        { Set::stereo(), Set::mono() },
        { Set::mono(), Set::stereo() },
        { Set::stereo(), Set::disabled() },
    };

    juce::Random random (1234);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    int run = 0;

    // Every combination at every rate; the layout it meets moves on from one rate to the next.
    for (size_t r = 0; r < std::size (rates); ++r)
    {
        const auto fs = rates[r];
        for (size_t l = 0; l < std::size (layouts); ++l)
        {
            const auto& layout = layouts[l];
            DovaProcessor processor;
            ASSERT_TRUE (processor.setBusesLayout (layoutOf (layout.main, layout.sidechain)));
            const auto prepared = preparedSizes[(size_t) run++ % std::size (preparedSizes)];
            processor.prepareToPlay (fs, prepared);

            const auto channels = processor.getTotalNumInputChannels();
            juce::AudioBuffer<float> buffer (channels, 8192);

            for (int index = 0; index < Combination::count; ++index)
            {
                if ((size_t) index % std::size (layouts) != (l + r) % std::size (layouts))
                    continue;

                // Visit the combinations in a shuffled order so neighbours differ in many controls.
                const auto combination = Combination::at ((index * 7919) % Combination::count);
                combination.applyTo (processor);

                const auto n = blockSizes[(size_t) random.nextInt ((int) std::size (blockSizes))];
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, n);
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < n; ++i)
                        block.setSample (c, i, random.nextFloat() - 0.5f);

                {
                    Armed guard;
                    processor.processBlock (block, midi);
                }

                ASSERT_EQ (allocations.load(), 0) << "allocated at " << fs << " Hz, prepared for " << prepared
                                                  << ", block of " << n << ", combination " << index << ", "
                                                  << layout.main.getDescription() << " / " << layout.sidechain.getDescription();
                ASSERT_EQ (locks.load(), 0) << "locked at " << fs << " Hz, block of " << n << ", combination " << index;
            }

            {
                Armed guard;
                processor.releaseResources();
                processor.reset();
            }
            EXPECT_EQ (allocations.load(), 0) << "releaseResources at " << fs;
        }
    }
}
