// The framework's X declarations, for this file only: they bring Xlib's macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "SystemFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra::systemfocus
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    /** The framework's connection to the display; null without one. */
    ::Display* frameworkDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    /** The window that holds the system's keyboard focus now (or None, or PointerRoot). */
    ::Window focusNow (::Display* display)
    {
        ::Window focus = None;
        int revertTo = 0;
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xGetInputFocus (display, &focus, &revertTo);
        return focus;
    }

    /** The window just below the root that holds `window` (a window manager's frame, or a top-level
        window of its own); None when it cannot be told (the window has gone: the error stays in the
        framework's connection). */
    ::Window topLevelOf (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        for (;;)
        {
            ::Window root = None, parent = None, *children = nullptr;
            unsigned int count = 0;
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
                    return None;
            }
            if (children != nullptr)
                x->xFree (children);
            if (parent == None || parent == root)
                return parent == root ? window : None;
            window = parent;
        }
    }
} // namespace
#endif

bool restsWithNoOtherApplication()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const auto focus = focusNow (display);

    const auto root = x->xRootWindow (display, x->xDefaultScreen (display));
    if (focus == None || focus == PointerRoot || focus == root)
        return true;

    // A window manager that gives the focus to no client rests it on a window of its own, the one it
    // names on the root as its check window (as openbox does when the window that held it closes).
    if (const auto check = x->xInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True); check != None)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        ::Window manager = None;
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            if (x->xGetWindowProperty (display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &remaining, &data) == Success
                && data != nullptr && type == XA_WINDOW && format == 32 && items == 1)
                manager = (::Window) *reinterpret_cast<unsigned long*> (data);
        }
        if (data != nullptr)
            x->xFree (data);

        if (manager != None && focus == manager)
            return true;
    }

    // Compared, not asked about: which window of another client it is does not matter here. So a
    // window inside one of the plug-in's own (which it does not make) counts as another
    // application's, and nothing is taken from it.
    return isPlugInWindow (focus);
#else
    return false;
#endif
}


bool restsInTheHostAround (unsigned long view)
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = frameworkDisplay();
    if (display == nullptr || view == None)
        return false;

    const auto focus = focusNow (display);
    if (focus == None || focus == PointerRoot || focus == view || isPlugInWindow (focus))
        return false;

    // Here the focus window is asked about, where it lies. It may be another client's and gone by
    // now: the error stays in the framework's connection (XRequestGuard), and a window that has gone
    // lies in no top-level window.
    const auto around = topLevelOf (display, (::Window) view);
    return around != None && topLevelOf (display, focus) == around;
#else
    juce::ignoreUnused (view);
    return false;
#endif
}

bool isPlugInWindow (unsigned long window)
{
#if JUCE_LINUX || JUCE_BSD
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if ((::Window) (juce::pointer_sized_uint) juce::ComponentPeer::getPeer (i)->getNativeHandle() == window)
            return true;
#else
    juce::ignoreUnused (window);
#endif
    return false;
}
} // namespace tindra::systemfocus
