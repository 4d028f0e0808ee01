// What sending the window's pictures costs the process: an area of the meter card's size from an
// image of the framework's kind (three bytes a pixel) put on a picture of the server's, widened to the server's four
// bytes a pixel by ServerPixels or, for comparison, by Xlib itself. Runs on a display with the
// editor's benchmarks (see EditorBenchmarks.cpp); the counter ns_per_pixel is the process's CPU time.

#include "desktop/ServerPixels.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <dlfcn.h>
#include <vector>

// The framework's X declarations after the benchmark library's: they bring Xlib's macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using Put = void (*) (::Display*, ::Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int);

double processSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

void putArea (benchmark::State& state, bool widenedHere)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
    {
        state.SkipWithError ("no display");
        return;
    }

    tindra::serverpixels::install();
    auto& x = *juce::X11Symbols::getInstance();
    auto put = x.xPutImage;
    if (! widenedHere)
    {
        auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        put = library != nullptr ? reinterpret_cast<Put> (dlsym (library, "XPutImage")) : nullptr;
        if (put == nullptr)
        {
            state.SkipWithError ("Xlib's own put not found");
            return;
        }
    }

    constexpr int width = 324, height = 68;
    const auto picture = x.xCreatePixmap (display, x.xRootWindow (display, x.xDefaultScreen (display)), width, height, 24);
    auto* gc = x.xCreateGC (display, picture, 0, nullptr);

    const auto lineStride = (width * 3 + 3) & ~3;
    std::vector<char> pixels ((std::size_t) (lineStride * height));
    juce::Random random (1);
    for (auto& p : pixels)
        p = (char) random.nextInt (256);

    XImage image {};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = pixels.data();
    image.byte_order = x.xImageByteOrder (display);
    image.bitmap_unit = x.xBitmapUnit (display);
    image.bitmap_bit_order = x.xBitmapBitOrder (display);
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = lineStride;
    image.bits_per_pixel = 24;
    image.red_mask = 0xff0000;
    image.green_mask = 0x00ff00;
    image.blue_mask = 0x0000ff;
    x.xInitImage (&image);

    double cpu = 0.0;
    std::int64_t puts = 0;
    for (auto _ : state)
    {
        const auto start = processSeconds();
        for (int i = 0; i < 10; ++i)
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            put (display, picture, gc, &image, 0, 0, 0, 0, width, height);
        }
        cpu += processSeconds() - start;
        puts += 10;

        // The server takes them before the next round, so its queue does not grow.
        x.xSync (display, False);
    }

    state.counters["ns_per_pixel"] = 1.0e9 * cpu / ((double) puts * width * height);
    x.xFreeGC (display, gc);
    x.xFreePixmap (display, picture);
    x.xSync (display, False);
}

void putWidenedHere (benchmark::State& state) { putArea (state, true); }
void putWidenedByXlib (benchmark::State& state) { putArea (state, false); }
} // namespace

BENCHMARK (putWidenedHere);
BENCHMARK (putWidenedByXlib);
