#include "ScreenGrab.h"

#if defined(__linux__)

    #include <X11/Xlib.h>
    #include <X11/Xutil.h>

bool grabScreen (int x, int y, int width, int height, std::vector<std::uint32_t>& argb)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    // Outside the screen the server refuses the request with an error that ends the program.
    const auto screen = DefaultScreen (display);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth (display, screen) || y + height > DisplayHeight (display, screen))
    {
        XCloseDisplay (display);
        return false;
    }

    // The root window holds every mapped window's pixels, the plug-in's own child window included.
    auto* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        XCloseDisplay (display);
        return false;
    }

    argb.assign ((size_t) width * (size_t) height, 0);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            argb[(size_t) row * (size_t) width + (size_t) column] = 0xff000000u | (std::uint32_t) (XGetPixel (image, column, row) & 0xffffffu);

    XDestroyImage (image);
    XCloseDisplay (display);
    return true;
}

#else

// Other systems take their screenshots in-process; the hosted test then reports that it has none.
bool grabScreen (int, int, int, int, std::vector<std::uint32_t>&)
{
    return false;
}

#endif
