#include "FrameworkEvents.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 // The framework's Xlib table and the X types come with its module header only when asked for.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>

 #include <atomic>

namespace tindra::frameworkevents
{
namespace
{
    using Table = juce::X11Symbols;

    std::atomic<void (*) (const XEvent*)> eventWatcher { nullptr };
    std::atomic<::Display*> ownDisplay { nullptr };

    // A copy, as the framework's own may go before it next asks for events; only the thread that
    // reads the framework's connection touches it.
    XEvent lastRead {};
    bool handling = false;

    /** The two ways the framework reads its queue, telling the watcher as they go. */
    int (*readPending) (::Display*) = nullptr;
    int (*readNext) (::Display*, XEvent*) = nullptr;

    /** Keeps and tells the watcher of an event read from the framework's connection, or of none. */
    void tell (::Display* display, const XEvent* event)
    {
        if (display != ownDisplay.load())
            return;

        handling = event != nullptr;
        if (handling)
            lastRead = *event;

        if (auto* watcher = eventWatcher.load())
            watcher (event);
    }

    int pending (::Display* display)
    {
        tell (display, nullptr);
        return readPending (display);
    }

    int next (::Display* display, XEvent* event)
    {
        const auto result = readNext (display, event);
        tell (display, event);
        return result;
    }
} // namespace

void follow()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;

    ownDisplay.store (display);

    // Once per table: one the framework made afresh (after it shut down and started again) holds
    // Xlib's own functions again.
    auto& table = *Table::getInstance();
    if (table.xPending == &pending)
        return;

    readPending = table.xPending;
    table.xPending = &pending;
    readNext = table.xNextEvent;
    table.xNextEvent = &next;
}

void watch (void (*watcher) (const XEvent*))
{
    eventWatcher.store (watcher);
}

const XEvent* inHand()
{
    return handling ? &lastRead : nullptr;
}
} // namespace tindra::frameworkevents

#else

namespace tindra::frameworkevents
{
void follow() {}

void watch (void (*) (const _XEvent*)) {}

const _XEvent* inHand()
{
    return nullptr;
}
} // namespace tindra::frameworkevents

#endif
