#pragma once

namespace tindra::serverpixels
{
/** Hands the X server the window's pictures in the pixel size it keeps them in.

    Where the server shares no images with the framework (a display reached over the network, a
    server without that extension) the framework draws the window into an image of three bytes a
    pixel and sends it with the ordinary image request. A server whose 24-bit
    pictures take four bytes a pixel, as nearly all do, cannot take those rows as they are, and Xlib
    widens them one pixel at a time through its generic accessors, at more than ten times the cost
    of a plain loop (benchmarks/editor/ServerPixelsBenchmarks.cpp). This widens them a band of rows
    at a time into a buffer of four-byte pixels and gives Xlib that, which it sends unchanged; every
    other image goes to Xlib as before.

    Call on the message thread before the window is shown; again for every window, as the framework
    may have made its table of Xlib functions afresh. Elsewhere, and without an X display, this does
    nothing. */
void install();

/** How many puts this has widened so far. */
int putsWidened();
} // namespace tindra::serverpixels
