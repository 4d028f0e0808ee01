/*
 * Checks that the processor's audio callback neither allocates memory nor takes a lock under a
 * wide mix of settings, rates, bus layouts and block sizes. An index is unpacked into one set of
 * control values, which is applied to the processor before measuring starts. One block of noise is
 * then processed while a scoped guard arms the counting hooks, and both counts must still be zero
 * afterwards. A separate test makes known allocations and locks to show that the hooks count them.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include "RealtimeHooks.h"

#include <mutex>

namespace
{
using Set = juce::AudioChannelSet;

// The output bus repeats the main set, so main input and output have equal channel counts. The
// sidechain is the second input and may be disabled.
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

    // The product of the choices in at(), 1296. It has to follow any change there, or combinations
    // are missed or repeated.
    static constexpr int count = 2 * 2 * 3 * 3 * 2 * 3 * 2 * 3;

    static Combination at (int index)
    {
        // Takes the lowest base-n digit off index, so the order of the calls below fixes the
        // numbering. Index 5 gives polarity on, bypass off, listen 1 and the first value for each
        // later control.
        const auto pick = [&index] (int n)
        { const auto v = index % n; index /= n; return v; };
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
        // Takes values in real units and maps them to 0 to 1 through the parameter's own range.
        // The id has to name an existing parameter, as the pointer is used directly.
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
} // namespace

TEST (RealtimeSafety, TheHooksSeeAllocationsAndLocks)
{
    // Without this the test below could pass by counting nothing.
    {
        realtime::Armed guard;
        // The volatile pointer keeps the optimiser from dropping an allocation nobody uses.
        // Freeing isn't counted, so the pair adds one.
        void* volatile p = ::operator new (24);
        ::operator delete (p);
        EXPECT_EQ (realtime::allocations(), 1);
    }
#if defined(__GLIBC__)
    {
        // A new guard starts from zero: the allocation counted in the previous scope doesn't add
        // to this one.
        realtime::Armed guard;
        void* volatile p = std::malloc (24);
        std::free (p);
        EXPECT_EQ (realtime::allocations(), 1);

        std::mutex m;
        m.lock();
        m.unlock();
        juce::CriticalSection cs;
        cs.enter();
        cs.exit();
        EXPECT_EQ (realtime::locks(), 2);

        // A try-lock counts too, although it doesn't wait.
        if (cs.tryEnter())
            cs.exit();
        EXPECT_EQ (realtime::locks(), 3);
    }
#endif
    EXPECT_FALSE (realtime::isArmed());
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int preparedSizes[] = { 1, 64, 512, 4096 };
    // Blocks reach 8192 samples while the largest prepared size is 4096, so processBlock also
    // meets blocks longer than announced and must handle them without growing a buffer.
    const int blockSizes[] = { 1, 2, 64, 333, 512, 1024, 4096, 8192 };
    const struct
    {
        Set main, sidechain;
    } layouts[] = {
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
                // Each layout takes a quarter of the indices, 324 per rate. Layout 0 gets 0, 4, 8
                // and so on at the first rate, then 1, 5, 9 at the second.
                if ((size_t) index % std::size (layouts) != (l + r) % std::size (layouts))
                    continue;

                // Visit the combinations in a shuffled order so neighbours differ in many controls.
                const auto combination = Combination::at ((index * 7919) % Combination::count);
                // 7919 shares no factor with 1296, so the shuffle still reaches each combination
                // once; index 1 becomes 143. Applying happens before arming, so allocations made
                // by parameter changes don't count.
                combination.applyTo (processor);

                const auto n = blockSizes[(size_t) random.nextInt ((int) std::size (blockSizes))];
                // A view of the first n samples of the large buffer, built and filled before the
                // guard is armed.
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, n);
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < n; ++i)
                        block.setSample (c, i, random.nextFloat() - 0.5f);

                {
                    realtime::Armed guard;
                    processor.processBlock (block, midi);
                }

                ASSERT_EQ (realtime::allocations(), 0) << "allocated at " << fs << " Hz, prepared for " << prepared
                                                       << ", block of " << n << ", combination " << index << ", "
                                                       << layout.main.getDescription() << " / " << layout.sidechain.getDescription();
                ASSERT_EQ (realtime::locks(), 0) << "locked at " << fs << " Hz, block of " << n << ", combination " << index;
            }

            {
                realtime::Armed guard;
                processor.releaseResources();
                processor.reset();
            }
            EXPECT_EQ (realtime::allocations(), 0) << "releaseResources at " << fs;
        }
    }
}
