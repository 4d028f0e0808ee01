/*
 * Puts images of random pixels onto a pixmap through the framework's table of Xlib functions, once
 * tindra::serverpixels is installed, then reads the pixmap back and compares every pixel. The
 * fixture describes an image over its own byte buffer, and the test works out from the same buffer
 * what the server should hold: the image inside the put area, the background around it. The
 * counter of widened puts tells whether a put took the widening way or was left to Xlib, which the
 * pixels alone would not show.
 */
#include "desktop/ServerPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The framework's X declarations after the test framework's headers: they bring Xlib's macros (None,
// Bool...) with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** Where an image of the framework's kind is put on a picture of the server's. */
struct PutCase
{
    // Also becomes the test's name, so it has to stay unique once punctuation is dropped.
    const char* what;
    int bitsPerPixel;
    int imageWidth, imageHeight;
    int fromX, fromY;
    // May reach past the image's edges; only the part inside is expected to land.
    unsigned int width, height;
    int toX, toY;
    // Whether the put should raise the counter: true for three-byte pixels with the area wholly
    // inside the image.
    bool widened;
};

void PrintTo (const PutCase& c, std::ostream* os)
{
    *os << c.what;
}

/** What the server holds before the put, so that what the put left alone shows. */
constexpr unsigned long background = 0x123456;

class ServerPixels : public ::testing::TestWithParam<PutCase>
{
protected:
    void SetUp() override
    {
        // The framework's own connection, borrowed: the fixture does not close it.
        display = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (display, nullptr);
        tindra::serverpixels::install();
    }

    /** An image as the framework makes one for a window, of random pixels. */
    XImage image (const PutCase& c)
    {
        const auto bytesPerPixel = c.bitsPerPixel / 8;
        // Rows are rounded up to a multiple of four bytes: 101 pixels of three bytes are 303, so
        // 304 a row, and 53 rows take 16112.
        bytes.resize ((std::size_t) (((c.imageWidth * bytesPerPixel + 3) & ~3) * c.imageHeight));
        // Seeded from the image's size, so a case has the same pixels in every run and a failure
        // can be repeated.
        juce::Random random (c.imageWidth * 7919 + c.imageHeight);
        for (auto& b : bytes)
            b = (char) random.nextInt (256);

        XImage i {};
        i.width = c.imageWidth;
        i.height = c.imageHeight;
        i.format = ZPixmap;
        // Borrowed from the fixture: the buffer must not be resized while the image is in use, nor
        // the image given to XDestroyImage, which would free it.
        i.data = bytes.data();
        i.byte_order = ImageByteOrder (display);
        i.bitmap_unit = BitmapUnit (display);
        i.bitmap_bit_order = BitmapBitOrder (display);
        // In bits; has to agree with the rounding of the rows to four bytes.
        i.bitmap_pad = 32;
        i.depth = 24;
        i.bytes_per_line = (c.imageWidth * bytesPerPixel + 3) & ~3;
        i.bits_per_pixel = c.bitsPerPixel;
        i.red_mask = 0xff0000;
        i.green_mask = 0x00ff00;
        i.blue_mask = 0x0000ff;
        // Chooses the image's pixel functions from the fields above, so it comes after them.
        XInitImage (&i);
        return i;
    }

    ::Display* display = nullptr;
    std::vector<char> bytes;
};
} // namespace

TEST_P (ServerPixels, ThePutAreaHoldsTheImagesPixelsAndTheRestIsUntouched)
{
    const auto& c = GetParam();
    auto source = image (c);
    ASSERT_EQ (source.byte_order, LSBFirst) << "the framework's three-byte pixels are read lowest byte first";

    // Room around the put on every side, to see that nothing lands beyond it.
    const auto w = (unsigned int) c.toX + c.width + 3, h = (unsigned int) c.toY + c.height + 3;
    // The depth has to match the image's, or the server refuses the put. The narrow area, 37 by 21
    // put at 5,3, gets a picture of 45 by 27.
    const auto picture = XCreatePixmap (display, DefaultRootWindow (display), w, h, 24);
    auto* gc = XCreateGC (display, picture, 0, nullptr);
    XSetForeground (display, gc, background);
    // A new pixmap's contents are undefined, so the background has to be painted before anything
    // can be compared with it.
    XFillRectangle (display, picture, gc, 0, 0, w, h);

    // The counter runs on from one test to the next, so only the difference means something. A put
    // sent in several bands still counts as one.
    const auto widenedBefore = tindra::serverpixels::putsWidened();
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xPutImage (display, picture, gc, &source, c.fromX, c.fromY, c.toX, c.toY, c.width, c.height);
    }
    EXPECT_EQ (tindra::serverpixels::putsWidened() - widenedBefore, c.widened ? 1 : 0)
        << (c.widened ? "the rows went to Xlib to widen pixel by pixel" : "an image not of three-byte pixels wholly inside was widened");

    // Waits for the server's answer, by which time the put sent before it has been carried out.
    auto* held = XGetImage (display, picture, 0, 0, w, h, AllPlanes, ZPixmap);
    ASSERT_NE (held, nullptr);

    // Xlib puts the part of the area that lies inside the image.
    const auto insideWidth = juce::jmin ((int) c.width, c.imageWidth - c.fromX);
    // In the case that runs past the edges, 40 by 30 from 20,10 of a 50 by 30 image leaves 30 by
    // 20; the rest must keep the background.
    const auto insideHeight = juce::jmin ((int) c.height, c.imageHeight - c.fromY);
    int wrong = 0;
    for (int y = 0; y < (int) h; ++y)
    {
        for (int x = 0; x < (int) w; ++x)
        {
            // Back from the picture to the image: in the narrow case the picture's 5,3 is the
            // image's 17,9. Outside the area these may point beyond the image, so they are used
            // only when inside.
            const auto ix = x - c.toX + c.fromX, iy = y - c.toY + c.fromY;
            const auto inside = x >= c.toX && x < c.toX + insideWidth && y >= c.toY && y < c.toY + insideHeight;
            auto expected = background;
            if (inside)
            {
                // For 17,9 in rows of 304 bytes that is 9 * 304 + 17 * 3 = 2787.
                const auto* p = reinterpret_cast<const std::uint8_t*> (bytes.data()) + iy * source.bytes_per_line + ix * (c.bitsPerPixel / 8);
                // Lowest byte first, as asserted above; the fourth byte of a 32-bit pixel is left
                // out.
                expected = (unsigned long) p[0] | ((unsigned long) p[1] << 8) | ((unsigned long) p[2] << 16);
            }
            // Drops whatever the server keeps above the 24 bits of colour.
            const auto got = XGetPixel (held, x, y) & 0xffffff;
            // Reports the first five wrong pixels one by one, while the count goes on for the
            // check at the end.
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": 0x" << std::hex << got << " instead of 0x" << expected;
        }
    }
    EXPECT_EQ (wrong, 0);

    XDestroyImage (held);
    XFreeGC (display, gc);
    XFreePixmap (display, picture);
}

// Bands hold 32768 pixels: a put of more is sent in several.
INSTANTIATE_TEST_SUITE_P (Puts,
    ServerPixels,
    ::testing::Values (
        PutCase { "the whole image", 24, 64, 40, 0, 0, 64, 40, 0, 0, true },
        PutCase { "a narrow area inside, odd widths", 24, 101, 53, 17, 9, 37, 21, 5, 3, true },
        PutCase { "an area of several bands, the last one short", 24, 330, 240, 3, 2, 321, 237, 1, 1, true },
        PutCase { "rows so wide that each band holds one", 24, 20000, 3, 1, 0, 19999, 3, 0, 0, true },
        PutCase { "an area running past the image's edges", 24, 50, 30, 20, 10, 40, 30, 2, 2, false },
        PutCase { "pixels of four bytes", 32, 70, 30, 5, 4, 61, 25, 2, 1, false }),
    [] (const ::testing::TestParamInfo<PutCase>& putInfo)
    {
        return juce::String (putInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ").replaceCharacter (' ', '_').toStdString();
    });
