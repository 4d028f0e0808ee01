// What an open window costs its user: process CPU per second of wall time, with a real editor on
// its own desktop window and a processor fed with audio in real time by a thread of its own.
//
// Needs a display; under a virtual one, with the window-manager atoms set as scripts/test.sh does:
//   xvfb-run -a -s "-screen 0 2560x1600x24 -noreset" sh -c '
//       for a in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_STATE WM_CHANGE_STATE _NET_WM_PING; do
//           xprop -root -f "$a" 8s -set "$a" x; done
//       build/benchmarks/editor_benchmarks'
//
// Counters: cpu_pct is the whole process in percent of one core; audio_pct is the feeding thread
// (the processor's own work, which a host would pay for anyway); editor_pct is the difference.

#include <PluginProcessor.h>
#include <TindraEditor.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

namespace juce
{
// The framework's own step of its Linux message loop: blocks until an event arrives, as a
// host's loop does (runDispatchLoopUntil polls every millisecond instead, which would be measured).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

struct BenchTag;

/** The timer period the window settled on, its ticks so far and the last capture it took. */
template <>
struct TindraEditorAccess<BenchTag>
{
    static int period (const TindraEditor& e) { return e.isTimerRunning() ? e.getTimerInterval() : 0; }
    static int ticks (const TindraEditor& e) { return e.tickCount; }
    static int captures (const TindraEditor& e) { return e.scopeSequence / 2; }
};

namespace
{
/** Runs the message loop like a host for a while. */
void runLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    // Wakes the loop at the end even when nothing else happens.
    juce::Timer::callAfterDelay (milliseconds, [] {});
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** A HOME of its own, so the window's remembered scale never reaches the machine's settings. */
struct ScratchHome
{
    ScratchHome()
    {
        folder.createDirectory();
        previous = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome()
    {
        ::setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("keelmark-bench-home", {}, false) };
    juce::String previous;
};

enum class Signal
{
    silence,
    drums
};

/** Feeds the processor 512-sample blocks at the pace of a 48 kHz audio interface. */
class Feeder
{
public:
    Feeder (DovaProcessor& p, Signal s)
        : processor (p), signal (s)
    {
        thread = std::thread ([this]
            { run(); });
    }

    ~Feeder()
    {
        stop = true;
        thread.join();
    }

    std::atomic<double> cpu { 0.0 };

private:
    // Drum-like hits every 150 ms with a level that wanders, the reference 24 samples late: the
    // meters, the presence, the correlation, the hit scope and the artwork all keep moving.
    float sampleAt (std::int64_t n) const
    {
        if (n < 0 || signal == Signal::silence)
            return 0.0f;
        const auto period = 7200;
        const auto k = (int) (n % period);
        const auto hit = n / period;
        const auto level = 0.15f + 0.8f * (float) std::abs (std::sin ((double) hit * 0.7));
        return k < 2400 ? level * std::exp (-(float) k / 300.0f) * std::sin ((float) k * 0.12f) : 0.0f;
    }

    void run()
    {
        constexpr int block = 512;
        juce::AudioBuffer<float> buffer (4, block);
        juce::MidiBuffer midi;
        std::int64_t n = 0;
        auto next = std::chrono::steady_clock::now();
        const auto start = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);

        while (! stop)
        {
            for (int i = 0; i < block; ++i, ++n)
            {
                const auto track = sampleAt (n), ref = sampleAt (n - 24);
                buffer.setSample (0, i, track);
                buffer.setSample (1, i, track);
                buffer.setSample (2, i, ref);
                buffer.setSample (3, i, ref);
            }
            processor.processBlock (buffer, midi);
            cpu = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - start;

            next += std::chrono::microseconds (block * 1000000 / 48000);
            std::this_thread::sleep_until (next);
        }
    }

    DovaProcessor& processor;
    const Signal signal;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** A window of the editor's size that paints nothing: the framework's own cost of a window
    (on Linux its peer runs a timer at the display's refresh rate for every window). */
struct BareWindow : juce::Component
{
    BareWindow() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

enum class Window
{
    none,
    bare,
    editor
};

void openWindow (benchmark::State& state, Signal signal, float scale, Window window = Window::editor)
{
    ScratchHome home;

    DovaProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    BareWindow bare;
    if (window == Window::bare)
    {
        bare.setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (600.0f * scale));
        bare.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        bare.setVisible (true);
    }

    std::unique_ptr<TindraEditor> editor;
    if (window == Window::editor)
    {
        editor = std::make_unique<TindraEditor> (processor);
        editor->setScale (scale);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }

    Feeder feeder (processor, signal);

    // Let the caches fill and, for silence, the timer settle at its idle rate.
    runLoopFor (3000);

    using Access = TindraEditorAccess<BenchTag>;
    const auto ticks0 = editor != nullptr ? Access::ticks (*editor) : 0;
    const auto captures0 = editor != nullptr ? Access::captures (*editor) : 0;
    double process = 0.0, audio = 0.0, wall = 0.0;
    for (auto _ : state)
    {
        const auto p0 = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto a0 = feeder.cpu.load();
        const auto w0 = juce::Time::getMillisecondCounterHiRes();

        runLoopFor (2000);

        const auto w = (juce::Time::getMillisecondCounterHiRes() - w0) / 1000.0;
        process += cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - p0;
        audio += feeder.cpu.load() - a0;
        wall += w;
        state.SetIterationTime (w);
    }

    state.counters["cpu_pct"] = 100.0 * process / wall;
    state.counters["audio_pct"] = 100.0 * audio / wall;
    state.counters["editor_pct"] = 100.0 * (process - audio) / wall;
    bare.removeFromDesktop();
    if (editor != nullptr)
    {
        // Checks that the window really ticked at its rate and took the captures.
        state.counters["timer_ms"] = Access::period (*editor);
        state.counters["ticks_per_s"] = (Access::ticks (*editor) - ticks0) / wall;
        state.counters["captures_per_s"] = (Access::captures (*editor) - captures0) / wall;
        editor->removeFromDesktop();
        editor.reset();
    }
    processor.releaseResources();
}

// The processor and the message loop alone: what the figures above cost without a window.
void noWindow (benchmark::State& state) { openWindow (state, Signal::drums, 1.0f, Window::none); }
void bareWindow (benchmark::State& state) { openWindow (state, Signal::drums, 1.0f, Window::bare); }
void idleWindow (benchmark::State& state) { openWindow (state, Signal::silence, 1.0f); }
void animatingAt1x (benchmark::State& state) { openWindow (state, Signal::drums, 1.0f); }
void animatingAt2x (benchmark::State& state) { openWindow (state, Signal::drums, 2.0f); }
} // namespace

BENCHMARK (noWindow)->UseManualTime()->Iterations (3)->Unit (benchmark::kSecond);
BENCHMARK (bareWindow)->UseManualTime()->Iterations (3)->Unit (benchmark::kSecond);
BENCHMARK (idleWindow)->UseManualTime()->Iterations (3)->Unit (benchmark::kSecond);
BENCHMARK (animatingAt1x)->UseManualTime()->Iterations (3)->Unit (benchmark::kSecond);
BENCHMARK (animatingAt2x)->UseManualTime()->Iterations (3)->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
