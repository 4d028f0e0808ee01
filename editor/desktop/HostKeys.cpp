#include "HostKeys.h"

#include "FrameworkEvents.h"
#include "KeyReach.h"
#include "KeyText.h"
#include "SystemFocus.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 // The framework's Xlib table and the X types come with its module header only when asked for.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>

 #include <map>
 #include <optional>

namespace tindra::hostkeys
{
namespace
{
    using Table = juce::X11Symbols;

    // X's KeyPress event type; the framework's header takes the macro away for its own class.
    constexpr int keyPressType = 2;

    ::Display* ownDisplay = nullptr;

    // Everything below lives on the message thread, which reads the framework's connection.
    XKeyEvent current {};
    bool handling = false;
    std::map<unsigned int, ::Window> passedDown; // key code -> the host window its press went to

    // The codeset the framework's text comes in, chosen at the first key on its connection as Xlib
    // chooses its own at the connection's first lookup (UTF-8 whatever Xlib chose, with KeyText).
    std::optional<keyreach::Codeset> codeset;

    /** The host's window that holds a view's window: its parent, unless the view is a top-level
        window of its own (a parent of the root, or a window manager's frame). */
    ::Window hostWindowOf (::Window view)
    {
        auto& x = *Table::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x.xQueryTree (ownDisplay, view, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            x.xFree (children);

        if (parent == 0 || parent == root)
            return 0;

        // A window manager marks the top-level windows it manages; their parent is its frame.
        if (const auto wmState = x.xInternAtom (ownDisplay, "WM_STATE", True); wmState != None)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, remaining = 0;
            unsigned char* data = nullptr;

            if (x.xGetWindowProperty (ownDisplay, view, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &remaining, &data) == Success)
            {
                if (data != nullptr)
                    x.xFree (data);

                if (type != None)
                    return 0;
            }
        }

        return parent;
    }

    void send (const XKeyEvent& key, ::Window host)
    {
        auto& x = *Table::getInstance();
        XEvent event {};
        event.xkey = key;
        event.xkey.window = host;
        event.xkey.subwindow = None;

        int hostX = 0, hostY = 0;
        ::Window child = 0;
        if (x.xTranslateCoordinates (ownDisplay, key.window, host, key.x, key.y, &hostX, &hostY, &child))
        {
            event.xkey.x = hostX;
            event.xkey.y = hostY;
        }

        // With no event mask the server delivers the event to the client that made the window, the
        // host, whatever that client selects: a GTK 3 or 4 host takes its keys through the input
        // extension and selects no core key events, so a propagating event with a key mask would
        // reach nobody there. One form for every host, so none hears a key twice.
        x.xSendEvent (ownDisplay, host, False, NoEventMask, &event);
        x.xFlush (ownDisplay);
    }

    /** Whether the framework hands a key press to the window at all: modifiers, media keys, Menu,
        Pause, Print and Scroll Lock never reach a component, so nothing could pass them on later.
        Told without converting the key to text, which would fix the connection's conversion in the
        host's locale (see KeyReach). */
    bool reachesTheWindow (const XKeyEvent& key)
    {
        if (! codeset)
            codeset = keytext::codeset();

        return keyreach::reachesAComponent (keyreach::lookUp (ownDisplay, key.keycode, key.state), *codeset);
    }

    bool pass (const XKeyEvent& press)
    {
        const auto host = hostWindowOf (press.window);
        if (host == 0)
            return false;

        send (press, host);
        passedDown[press.keycode] = host;
        return true;
    }

    void keyArrived (const XKeyEvent& key)
    {
        if (key.type == KeyRelease)
        {
            // A release goes where its press went, and only there.
            if (const auto down = passedDown.find (key.keycode); down != passedDown.end())
            {
                send (key, down->second);
                passedDown.erase (down);
            }
            return;
        }

        passedDown.erase (key.keycode);

        if (! reachesTheWindow (key))
        {
            pass (key);
            return;
        }

        // The framework hands the press to the window before it reads the connection again.
        current = key;
        handling = true;
    }

    void watch (const XEvent* event)
    {
        // Null: the framework looks at its queue again, so the key before has been handled.
        handling = false;

        // Only keys from the keyboard: one sent by another program is never passed back to it.
        if (event != nullptr && (event->type == keyPressType || event->type == KeyRelease)
            && event->xkey.send_event == False && systemfocus::isPlugInWindow (event->xkey.window))
        {
            keyArrived (event->xkey);
        }
    }
} // namespace

void install()
{
    // A new connection of the framework's makes its first lookup anew.
    if (auto* display = juce::XWindowSystem::getInstance()->getDisplay(); display != ownDisplay)
    {
        ownDisplay = display;
        codeset.reset();
    }

    if (ownDisplay != nullptr && keyreach::available())
    {
        frameworkevents::follow();
        frameworkevents::watch (&watch);
    }
}

bool passOn (juce::Component& window)
{
    auto* peer = window.getPeer();
    if (! handling || peer == nullptr || (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() != current.window)
        return false;

    handling = false;
    return pass (current);
}
} // namespace tindra::hostkeys

#else

namespace tindra::hostkeys
{
void install() {}

bool passOn (juce::Component&)
{
    return false;
}
} // namespace tindra::hostkeys

#endif
