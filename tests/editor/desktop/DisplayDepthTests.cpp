#include "editor/EditorFixture.h"
#include "editor/Screenshots.h"

#include "FrameworkConnection.h"
#include "VirtualDisplay.h"
#include "desktop/ServerPixels.h"
#include "support/FreshProcess.h"

#include <cstdlib>
#include <set>

// After every framework and test header: Xlib's macros (None, Bool...) collide with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
/** A screen the window opens on: its depth, whether the server shares images with clients (a
    display reached over the network does not), and the window's scale. */
struct ScreenCase
{
    const char* name;
    int depth;
    bool sharedMemory;
    float scale = 1.0f;
};

void PrintTo (const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

/** How many bits a colour mask holds. */
int bitsIn (unsigned long mask)
{
    int bits = 0;
    for (; mask != 0; mask >>= 1)
        bits += (int) (mask & 1);
    return bits;
}

/** How far up a colour mask's bits start. */
int shiftOf (unsigned long mask)
{
    int shift = 0;
    for (; mask != 0 && (mask & 1) == 0; mask >>= 1)
        ++shift;
    return shift;
}

/** The window's first picture on a display of its own, as the server holds it. */
class DisplayDepth : public EditorFixture, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    void TearDown() override
    {
        EditorFixture::TearDown();
        holder.removeFromDesktop();
        if (own != nullptr)
            XCloseDisplay (own);
    }

    /** What the server shows of the window, in eight bits a channel, read through the colour masks
        of the window's own visual; invalid while the window is not there. */
    juce::Image grab()
    {
        auto* peer = holder.getPeer();
        if (peer == nullptr)
            return {};
        const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XWindowAttributes attributes {};
        if (window == 0 || XGetWindowAttributes (own, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return {};
        depthUsed = attributes.depth;

        auto* shot = XGetImage (own, window, 0, 0, (unsigned) holder.getWidth(), (unsigned) holder.getHeight(), AllPlanes, ZPixmap);
        if (shot == nullptr)
            return {};
        const unsigned long masks[] = { attributes.visual->red_mask, attributes.visual->green_mask, attributes.visual->blue_mask };
        int shifts[3], widths[3];
        for (int i = 0; i < 3; ++i)
        {
            shifts[i] = shiftOf (masks[i]);
            widths[i] = bitsIn (masks[i]);
            channelBits[i] = widths[i];
        }

        juce::Image image (juce::Image::RGB, holder.getWidth(), holder.getHeight(), false);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (shot, x, y);
                juce::uint8 channel[3];
                for (int i = 0; i < 3; ++i)
                {
                    const auto top = (1ul << widths[i]) - 1;
                    channel[i] = (juce::uint8) (((pixel & masks[i]) >> shifts[i]) * 255 / top);
                }
                data.setPixelColour (x, y, juce::Colour (channel[0], channel[1], channel[2]));
            }
        }
        XDestroyImage (shot);
        return image;
    }

    /** How many pixels of the server's picture differ from the window's own by more than the
        screen's channels can tell apart. */
    int differing (const juce::Image& shown)
    {
        const auto drawn = holder.createComponentSnapshot (holder.getLocalBounds(), true, 1.0f);
        int allowed[3];
        for (int i = 0; i < 3; ++i)
            allowed[i] = (256 >> juce::jlimit (1, 8, channelBits[i])) + 1;

        int count = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
        {
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = drawn.getPixelAt (x, y);
                if (std::abs (a.getRed() - b.getRed()) > allowed[0] || std::abs (a.getGreen() - b.getGreen()) > allowed[1]
                    || std::abs (a.getBlue() - b.getBlue()) > allowed[2])
                    ++count;
            }
        }
        return count;
    }

    static int distinctColours (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                colours.insert (image.getPixelAt (x, y).getARGB());
        return (int) colours.size();
    }

    juce::Component holder;
    ::Display* own = nullptr;
    int depthUsed = 0;
    int channelBits[3] = { 8, 8, 8 };
};
} // namespace

TEST_P (DisplayDepth, TheWindowShowsItsPictureAsTheScreenCanHoldIt)
{
    const auto& c = GetParam();

    // The framework's window system starts once in a process, on the display it finds then: each
    // screen gets a process of its own.
    if (! freshprocess::inside())
    {
        VirtualDisplay display (c.depth, c.sharedMemory, 2048, 1300);
        ASSERT_TRUE (display.name.isNotEmpty()) << display.error;
        freshprocess::run ({ { "DISPLAY", display.name } });
        return;
    }

    ASSERT_FALSE (frameworkconnection::started()) << "the window system started before the test, in a process of its own";
    own = XOpenDisplay (nullptr);
    ASSERT_NE (own, nullptr);
    ASSERT_EQ (DefaultDepth (own, DefaultScreen (own)), c.depth);

    auto& e = open();
    // Still artwork: the server's picture and the window's own are then of the same moment.
    e.pinMotion (0.0f, 0.0f, 0.0f);
    e.setScale (c.scale);
    holder.setBounds (0, 0, e.getWidth(), e.getHeight());
    holder.addAndMakeVisible (e);
    holder.addToDesktop (0);
    holder.setVisible (true);

    // A loaded machine may take a while to map and paint the window: wait for the picture, not a time.
    juce::Image shown;
    int wrong = -1;
    pumpUntil ([&]
        {
            shown = grab();
            wrong = shown.isValid() ? differing (shown) : -1;
            return wrong == 0;
        },
        30000);

    ASSERT_TRUE (shown.isValid()) << "the window never showed on the server";
    {
        auto file = screenshotFolder().getChildFile (juce::String ("display-") + c.name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (shown, out);
    }
    EXPECT_EQ (wrong, 0) << "pixels of the server's picture (depth " << depthUsed << ") unlike the window's own";
    EXPECT_GT (distinctColours (shown), c.depth == 16 ? 500 : 5000) << "the window shows no picture";

    // No compositor runs here, so nothing behind a window shows through: alerts fill their corners.
    EXPECT_FALSE (juce::Desktop::canUseSemiTransparentWindows());

    // Where the server shares images the framework sends them so; otherwise its three-byte rows go
    // out widened to the server's four-byte pixels.
    if (c.sharedMemory || c.depth == 16)
        EXPECT_EQ (tindra::serverpixels::putsWidened(), 0);
    else
        EXPECT_GT (tindra::serverpixels::putsWidened(), 0);
}

INSTANTIATE_TEST_SUITE_P (Screens,
    DisplayDepth,
    ::testing::Values (ScreenCase { "depth16", 16, true },
        ScreenCase { "depth24", 24, true },
        ScreenCase { "depth30", 30, true },
        ScreenCase { "depth30_2x", 30, true, 2.0f },
        ScreenCase { "depth16_noshm", 16, false },
        ScreenCase { "depth24_noshm", 24, false }),
    [] (const ::testing::TestParamInfo<ScreenCase>& screen) { return std::string (screen.param.name); });
