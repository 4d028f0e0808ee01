#include "editor/ComponentSearch.h"
#include "editor/EmbeddedHostFixture.h"
#include "FrameworkConnection.h"
#include "editor/Screenshots.h"

#include "Parameters.h"

namespace
{
/** The window inside a host's window under a window manager, the host following the view's size as
    a plug-in host does (the view asks, the host resizes its own window and then the view). A menu of
    the window is a native window above it; once it has gone, the screen over the area it covered
    must show the window again, whatever size the window has been given meanwhile. */
class RealInputUncoveredArea : public EmbeddedHostFixture, private juce::ComponentListener
{
protected:
    RealInputUncoveredArea() { needsWindowManager = true; }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeComponentListener (this);
        EmbeddedHostFixture::TearDown();
    }

    TindraEditor& openFollowed()
    {
        // Opaque, as the plug-in wrapper makes the view: a window the server keeps a picture of
        // itself (one of another depth than its parent) would hide what this is about.
        hostWindow.setOpaque (true);
        auto& e = openEmbedded();
        e.addComponentListener (this);
        // Still artwork: what the screen shows then changes only where something uncovers it.
        e.pinMotion (0.0f, 0.0f, 0.0f);
        return e;
    }

    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (! wasResized)
            return;
        XResizeWindow (host, hostFrame, (unsigned) c.getWidth(), (unsigned) c.getHeight());
        XSync (host, False);
        hostWindow.setSize (c.getWidth(), c.getHeight());
    }

    /** Whether the host's window, the view and the editor all have that width on the server. */
    bool allAreWide (int width)
    {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        return editor->getWidth() == width && hostWindow.getWidth() == width
               && XGetGeometry (host, hostFrame, &root, &x, &y, &w, &h, &border, &depth) != 0 && (int) w == width
               && XGetGeometry (host, view(), &root, &x, &y, &w, &h, &border, &depth) != 0 && (int) w == width;
    }

    /** Moves the pointer off every window and lets the window settle: no hover, no tooltip, nothing
        that redraws and so makes the framework read its connection. */
    void pointerAway()
    {
        XWarpPointer (host, None, DefaultRootWindow (host), 0, 0, 0, 0, 2, 2);
        XSync (host, False);
        pump (300);
    }

    /** The screen's pixels over an area, read on the host's connection. */
    juce::Image screen (juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        auto* shot = XGetImage (host, DefaultRootWindow (host), area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (shot == nullptr)
            return image;

        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                data.setPixelColour (x, y, juce::Colour ((juce::uint32) (0xff000000u | (XGetPixel (shot, x, y) & 0xffffffu))));
        XDestroyImage (shot);
        return image;
    }

    /** How many pixels of the screen over an area of the view differ clearly from the view's own
        picture of it. */
    int differing (juce::Rectangle<int> area)
    {
        const auto screenArea = area.getIntersection (hostWindow.getScreenBounds());
        if (screenArea.isEmpty())
            return 0;
        const auto shown = screen (screenArea);
        const auto own = hostWindow.createComponentSnapshot (hostWindow.getLocalArea (nullptr, screenArea), true, 1.0f);
        int count = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
        {
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = own.getPixelAt (x, y);
                if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 48)
                    ++count;
            }
        }
        return count;
    }

    /** Opens a menu with a click; the menu's window once it shows, or null. */
    juce::Component* openMenu (juce::Point<int> at, bool rightClick)
    {
        const auto before = desktopWindows();
        if (! input.click (at, rightClick ? RealInput::Button::right : RealInput::Button::left))
            return nullptr;

        juce::Component* menu = nullptr;
        pumpUntil ([&]
            {
                for (auto* window : newDesktopWindows (before))
                    if (window->isShowing() && window->getNumChildComponents() > 0)
                        menu = window;
                return menu != nullptr; },
            30000);
        return menu;
    }

    void saveScreen (juce::Rectangle<int> area, const juce::String& name)
    {
        auto file = screenshotFolder().getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (screen (area), out);
    }

    struct Menu
    {
        const char* what;
        std::function<juce::Point<int> (TindraEditor&)> opener;
        bool rightClick;
    };

    enum class Closing
    {
        // Closed away from the window's event handling (the framework's timer does that when another
        // application takes the focus), and the connection read before the framework's handler ran,
        // as it is when the menu's window is destroyed first: the server's report of the area the
        // menu uncovered waits in the connection's queue.
        fromOutside,
        escape
    };


    /** Opens and closes each menu each way, checking the screen over it after each. */
    void everyMenuLeavesNoPicture (TindraEditor& e, const juce::String& size, const juce::String& shotName)
    {
        const auto middle = [] (juce::Component& c)
        { return c.getScreenBounds().getCentre(); };

        const Menu menus[] {
            { "the main menu", [&] (TindraEditor& w)
                { return middle (*w.keyNamed ("Menu")); },
                false },
            { "the preset list", [&] (TindraEditor& w)
                { return middle (*componentNamed (w, "Preset")); },
                false },
            { "the settings menu", [&] (TindraEditor& w)
                { return middle (*w.keyNamed ("Settings")); },
                false },
            { "the delay knob's learn menu", [&] (TindraEditor& w)
                { return middle (*w.knobFor (DovaParams::delay)); },
                true },
            { "the rotate knob's learn menu", [&] (TindraEditor& w)
                { return middle (*w.knobFor (DovaParams::rotate)); },
                true },
        };

        for (const auto& m : menus)
        {
            for (auto closing : { Closing::fromOutside, Closing::escape })
            {
                const auto how = closing == Closing::escape ? juce::String ("Escape") : juce::String ("closed from outside");
                SCOPED_TRACE (juce::String (m.what) + ", " + how + ", at " + size);

                auto* menu = openMenu (m.opener (e), m.rightClick);
                ASSERT_NE (menu, nullptr) << "the menu did not open";
                // Drawn on the screen before it goes.
                ASSERT_TRUE (pumpUntil ([&]
                    { return differing (menu->getScreenBounds()) > 100; },
                    30000));
                const auto area = menu->getScreenBounds();

                if (closing == Closing::escape)
                {
                    ASSERT_TRUE (input.play ("Escape"));
                }
                else
                {
                    pointerAway();
                    juce::PopupMenu::dismissAllActiveMenus();
                    frameworkconnection::waitForAnAnswer();
                    ASSERT_GT (frameworkconnection::eventsWaiting(), 0);
                }
                ASSERT_TRUE (menusGone ({ menu }));

                const auto clean = pumpUntil ([&]
                    { return differing (area) < 20; },
                    10000);
                const auto name = "uncovered-" + juce::String (m.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz ").replaceCharacter (' ', '-')
                                  + "-" + how.toLowerCase().replaceCharacter (' ', '-') + "-" + shotName;
                if (! clean)
                    saveScreen (area.getIntersection (hostWindow.getScreenBounds()), name + "-area");
                EXPECT_TRUE (clean) << "the menu's picture stayed on the window";
            }
        }
        saveScreen (hostWindow.getScreenBounds(), "uncovered-after-menus-" + shotName + "-screen");
        saveScreenshots (hostWindow, "uncovered-after-menus-" + shotName);
    }
};
} // namespace

TEST_F (RealInputUncoveredArea, EveryMenuLeavesNothingBehindAtEverySizeAndAfterEveryResize)
{
    auto& e = openFollowed();
    ASSERT_TRUE (WindowManager::running());
    everyMenuLeavesNoPicture (e, "100 %", "opened-at-100");

    for (const auto* size : { "125 %", "100 %" })
    {
        ASSERT_TRUE (chooseWithMouse (*e.keyNamed ("Settings"), { "Window size", size }));
        const auto width = juce::String (size).getIntValue() * 960 / 100;
        ASSERT_TRUE (pumpUntil ([&]
            { return allAreWide (width); },
            30000));
        everyMenuLeavesNoPicture (e, juce::String ("after the resize to ") + size, "resized-to-" + juce::String (size).retainCharacters ("0123456789"));
    }
}

/** A window of the host's own (a tooltip, a menu, a dialog) over part of the view. */
struct HostCover
{
    HostCover (::Display* d, juce::Rectangle<int> area)
        : display (d)
    {
        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x00ff00;
        window = XCreateWindow (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised (display, window);
        XSync (display, False);
    }

    ~HostCover()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }

    void remove()
    {
        XUnmapWindow (display, window);
        XSync (display, False);
    }

    ::Display* display;
    ::Window window = 0;
};

TEST_F (RealInputUncoveredArea, WhatAnotherWindowUncoversIsDrawnAgainWhileTheReportWaitsInTheQueue)
{
    auto& e = openFollowed();
    ASSERT_TRUE (WindowManager::running());

    struct Size
    {
        const char* entry; // of the settings menu's Window size, or null for the size the window opened at
        int width;
        const char* shotName;
    };

    for (const auto& size : { Size { nullptr, 960, "opened-at-100" }, Size { "125 %", 1200, "resized-to-125" }, Size { "100 %", 960, "resized-to-100" } })
    {
        SCOPED_TRACE (size.shotName);
        if (size.entry != nullptr)
        {
            ASSERT_TRUE (chooseWithMouse (*e.keyNamed ("Settings"), { "Window size", size.entry }));
            ASSERT_TRUE (pumpUntil ([&]
                { return allAreWide (size.width); },
                30000));
        }

        // Over the scene, and over the part of the window that a smaller size does not have.
        const auto view = hostWindow.getScreenBounds();
        for (const auto area : { juce::Rectangle<int> (view.getX() + 300, view.getY() + 60, 240, 300),
                 juce::Rectangle<int> (view.getRight() - 200, view.getBottom() - 120, 180, 100) })
        {
            pointerAway();
            HostCover cover (host, area);
            ASSERT_TRUE (pumpUntil ([&]
                { return differing (area) > area.getWidth() * area.getHeight() / 2; },
                30000))
                << "the host's window never showed";

            // The framework hears nothing of it while its own connection waits on an answer.
            cover.remove();
            frameworkconnection::waitForAnAnswer();
            ASSERT_GT (frameworkconnection::eventsWaiting(), 0);

            const auto clean = pumpUntil ([&]
                { return differing (area) < 20; },
                10000);
            if (! clean)
                saveScreen (area, "uncovered-by-the-host-" + juce::String (size.shotName) + "-area");
            EXPECT_TRUE (clean) << "what the host's window covered was not drawn again";
        }
        saveScreen (hostWindow.getScreenBounds(), "uncovered-by-the-host-" + juce::String (size.shotName) + "-screen");
        saveScreenshots (hostWindow, "uncovered-by-the-host-" + juce::String (size.shotName));
    }
}
