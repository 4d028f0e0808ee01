// The framework's X declarations, for this file only: they bring Xlib's macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "SystemFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra::systemfocus
{
bool restsWithNoOtherApplication()
{
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    ::Window focus = None;
    int revertTo = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xGetInputFocus (display, &focus, &revertTo);
    }

    if (focus == None || focus == PointerRoot || focus == x->xRootWindow (display, x->xDefaultScreen (display)))
        return true;

    // Only compared, never asked about: the focus window may be another client's and gone by now, and
    // an error on this connection would end a host. So a window inside one of the plug-in's own (which
    // it does not make) counts as another application's, and nothing is taken from it.
    return isPlugInWindow (focus);
#else
    return false;
#endif
}

bool isPlugInWindow (unsigned long window)
{
#if JUCE_LINUX
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if ((::Window) (juce::pointer_sized_uint) juce::ComponentPeer::getPeer (i)->getNativeHandle() == window)
            return true;
#else
    juce::ignoreUnused (window);
#endif
    return false;
}
} // namespace tindra::systemfocus
