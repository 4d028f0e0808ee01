#include "ServerPixels.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 // The framework's Xlib table and the X types come with its module header only when asked for.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>

 #include <atomic>
 #include <cstdint>

namespace tindra::serverpixels
{
namespace
{
    using Put = void (*) (::Display*, ::Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int);

    Put xlibPut = nullptr;
    std::atomic<int> widened { 0 };

    /** One band of widened rows. The framework puts its pictures on the message thread, under its
        lock of the connection, so one buffer serves them all. */
    constexpr unsigned int bandPixels = 32768;
    std::uint32_t band[bandPixels];

    /** The bits a pixel of the given depth takes in the server's pictures; 0 if it has none. */
    int serverBitsPerPixel (::Display* display, int depth)
    {
        const auto* d = reinterpret_cast<_XPrivDisplay> (display);
        for (int i = 0; i < d->nformats; ++i)
            if (d->pixmap_format[i].depth == depth)
                return d->pixmap_format[i].bits_per_pixel;
        return 0;
    }

    /** Three-byte pixels, lowest byte first, of an area inside the image, for a server that keeps
        them in four. */
    bool widens (::Display* display, const XImage& image, int x, int y, unsigned int w, unsigned int h)
    {
        return image.format == ZPixmap && image.bits_per_pixel == 24 && image.depth == 24
            && image.byte_order == LSBFirst && image.xoffset == 0
            && w > 0 && h > 0 && w <= bandPixels && x >= 0 && y >= 0
            && (long) x + w <= image.width && (long) y + h <= image.height
            && serverBitsPerPixel (display, 24) == 32;
    }

    void put (::Display* display, ::Drawable drawable, GC gc, XImage* image, int x, int y, int toX, int toY, unsigned int w, unsigned int h)
    {
        if (image == nullptr || ! widens (display, *image, x, y, w, h))
        {
            xlibPut (display, drawable, gc, image, x, y, toX, toY, w, h);
            return;
        }

        XImage wide {};
        wide.width = (int) w;
        wide.format = ZPixmap;
        wide.data = reinterpret_cast<char*> (band);
        // Pixel values are stored as this machine stores a 32-bit integer; Xlib turns them to the
        // server's order if that differs.
        wide.byte_order = juce::ByteOrder::isBigEndian() ? MSBFirst : LSBFirst;
        wide.bitmap_unit = image->bitmap_unit;
        wide.bitmap_bit_order = image->bitmap_bit_order;
        wide.bitmap_pad = 32;
        wide.depth = 24;
        wide.bits_per_pixel = 32;
        wide.bytes_per_line = (int) w * 4;
        wide.red_mask = image->red_mask;
        wide.green_mask = image->green_mask;
        wide.blue_mask = image->blue_mask;

        const auto rowsPerBand = bandPixels / w;
        wide.height = (int) juce::jmin (rowsPerBand, h);
        if (juce::X11Symbols::getInstance()->xInitImage (&wide) == 0)
        {
            xlibPut (display, drawable, gc, image, x, y, toX, toY, w, h);
            return;
        }

        ++widened;

        for (unsigned int done = 0; done < h; done += rowsPerBand)
        {
            const auto rows = juce::jmin (rowsPerBand, h - done);
            for (unsigned int r = 0; r < rows; ++r)
            {
                const auto* from = reinterpret_cast<const std::uint8_t*> (image->data)
                                 + (std::size_t) (y + (int) (done + r)) * (std::size_t) image->bytes_per_line + (std::size_t) x * 3;
                auto* to = band + (std::size_t) r * w;
                for (unsigned int i = 0; i < w; ++i, from += 3)
                    to[i] = (std::uint32_t) from[0] | ((std::uint32_t) from[1] << 8) | ((std::uint32_t) from[2] << 16);
            }

            wide.height = (int) rows;
            xlibPut (display, drawable, gc, &wide, 0, 0, toX, toY + (int) done, w, rows);
        }
    }
} // namespace

void install()
{
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    // Once per table: one the framework made afresh holds Xlib's own functions again.
    auto& table = *juce::X11Symbols::getInstance();
    if (table.xPutImage == &put)
        return;

    xlibPut = table.xPutImage;
    table.xPutImage = &put;
}

int putsWidened()
{
    return widened.load();
}
} // namespace tindra::serverpixels

#else

namespace tindra::serverpixels
{
void install() {}

int putsWidened()
{
    return 0;
}
} // namespace tindra::serverpixels

#endif
