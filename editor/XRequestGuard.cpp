#include "XRequestGuard.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 // The framework's Xlib table and the X types come with its module header only when asked for.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>

 #include <atomic>
 #include <mutex>
 #include <type_traits>
 #include <utility>

namespace tindra::xguard
{
namespace
{
    using Table = juce::X11Symbols;

    std::mutex handlerLock;
    int depth = 0;
    XErrorHandler previous = nullptr;
    std::atomic<::Display*> ownDisplay { nullptr };
    std::atomic<int> kept { 0 };

    int dropOwnErrors (::Display* display, XErrorEvent* error)
    {
        if (display == ownDisplay.load())
        {
            ++kept;
            return 0;
        }

        // Installed only between a call's start and end, so `previous` is settled while it runs.
        return previous != nullptr ? previous (display, error) : 0;
    }

    /** Our handler for as long as one call of the framework's runs (nested and concurrent calls
        share one installation). */
    struct Trap
    {
        Trap()
        {
            const std::lock_guard<std::mutex> guard (handlerLock);
            if (depth++ == 0)
                previous = Table::getInstance()->xSetErrorHandler (dropOwnErrors);
        }

        ~Trap()
        {
            const std::lock_guard<std::mutex> guard (handlerLock);
            if (--depth != 0)
                return;

            // Someone who installed a handler meanwhile keeps theirs.
            const auto current = Table::getInstance()->xSetErrorHandler (previous);
            if (current != dropOwnErrors)
                Table::getInstance()->xSetErrorHandler (current);
        }

        Trap (const Trap&) = delete;
        Trap& operator= (const Trap&) = delete;
    };

    template <auto member, typename = std::remove_reference_t<decltype (std::declval<Table&>().*member)>>
    struct Guarded;

    /** Stands in the table for one Xlib function and calls it under the trap. */
    template <auto member, typename Result, typename... Args>
    struct Guarded<member, Result (*) (Args...)>
    {
        static inline Result (*original) (Args...) = nullptr;

        static Result call (Args... args)
        {
            const Trap trap;
            return original (args...);
        }

        static void install (Table& table)
        {
            auto& slot = table.*member;
            if (slot != &call)
            {
                original = slot;
                slot = &call;
            }
        }
    };

    template <auto... members>
    void guard (Table& table)
    {
        (Guarded<members>::install (table), ...);
    }

    std::atomic<void (*) (const XEvent*)> eventWatcher { nullptr };

    /** The two ways the framework reads its queue, telling the watcher as they go. */
    int (*readPending) (::Display*) = nullptr;
    int (*readNext) (::Display*, XEvent*) = nullptr;

    /** Tells the watcher of an event read from the framework's connection, or of none. */
    void tell (::Display* display, const XEvent* event)
    {
        if (auto* watcher = eventWatcher.load(); watcher != nullptr && display == ownDisplay.load())
            watcher (event);
    }

    int pending (::Display* display)
    {
        tell (display, nullptr);

        const Trap trap;
        return readPending (display);
    }

    int next (::Display* display, XEvent* event)
    {
        int result = 0;
        {
            const Trap trap;
            result = readNext (display, event);
        }

        tell (display, event);
        return result;
    }
} // namespace

void guardFrameworkRequests()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;

    auto& table = *Table::getInstance();
    ownDisplay.store (display);

    // Once per table: a table the framework made afresh (after it shut down and started again)
    // holds Xlib's own functions again.
    if (table.xQueryTree == &Guarded<&Table::xQueryTree>::call)
        return;

    readPending = table.xPending;
    table.xPending = &pending;
    readNext = table.xNextEvent;
    table.xNextEvent = &next;

    // Every function that sends a request or reads the connection: Xlib reports an error inside
    // whichever call reads it, which may be a later one than the request's.
    using T = Table;
    guard<&T::xChangeActivePointerGrab, &T::xChangeProperty, &T::xCheckTypedWindowEvent, &T::xCheckWindowEvent,
        &T::xClearArea, &T::xCloseDisplay, &T::xConvertSelection, &T::xCreateColormap, &T::xCreateFontCursor,
        &T::xCreateGC, &T::xCreatePixmap, &T::xCreatePixmapCursor, &T::xCreatePixmapFromBitmapData, &T::xCreateWindow,
        &T::xDefineCursor, &T::xDeleteProperty, &T::xDestroyWindow, &T::xEventsQueued, &T::xFlush, &T::xFreeCursor,
        &T::xFreeGC, &T::xFreePixmap, &T::xGetAtomName, &T::xGetGeometry, &T::xGetImage, &T::xGetInputFocus,
        &T::xGetModifierMapping, &T::xGetPointerMapping, &T::xGetSelectionOwner, &T::xGetWMHints,
        &T::xGetWindowAttributes, &T::xGetWindowProperty, &T::xGrabPointer, &T::xGrabServer, &T::xInstallColormap,
        &T::xInternAtom, &T::xListProperties, &T::xMapRaised, &T::xMapWindow, &T::xMoveResizeWindow, &T::xPeekEvent,
        &T::xPutImage, &T::xQueryBestCursor, &T::xQueryExtension, &T::xQueryPointer,
        &T::xQueryTree, &T::xReparentWindow, &T::xResizeWindow, &T::xRestackWindows, &T::xSelectInput,
        &T::xSendEvent, &T::xSetClassHint, &T::xSetInputFocus, &T::xSetSelectionOwner, &T::xSetWMHints,
        &T::xSetWMIconName, &T::xSetWMName, &T::xSetWMNormalHints, &T::xSync, &T::xTranslateCoordinates,
        &T::xUngrabPointer, &T::xUngrabServer, &T::xUnmapWindow, &T::xWarpPointer> (table);

 #if JUCE_USE_XSHM
    guard<&T::xShmAttach, &T::xShmDetach, &T::xShmPutImage, &T::xShmQueryVersion> (table);
 #endif
}

int errorsKept()
{
    return kept.load();
}

void watchEvents (void (*watcher) (const XEvent*))
{
    eventWatcher.store (watcher);
}
} // namespace tindra::xguard

#else

namespace tindra::xguard
{
void guardFrameworkRequests() {}

int errorsKept()
{
    return 0;
}

void watchEvents (void (*) (const _XEvent*)) {}
} // namespace tindra::xguard

#endif
