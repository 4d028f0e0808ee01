#include "XRequestGuard.h"

#include "XlibFunction.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

 // The framework's Xlib table and the X types come with its module header only when asked for.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>

 #include <X11/Xproto.h>

 #include <atomic>

namespace tindra::xguard
{
namespace
{
    using Converter = Bool (*) (::Display*, XErrorEvent*, xError*);
    using SetConverter = Converter (*) (::Display*, int, Converter);

    std::atomic<int> kept { 0 };

    /** Runs inside Xlib, on whichever thread reads the framework's connection, before the process's
        handler would: the error ends here. */
    Bool keepOwnError (::Display*, XErrorEvent*, xError*)
    {
        ++kept;
        return False;
    }

    /** Xlib's setter of a connection's converters, from the library the framework loaded. */
    SetConverter converterSetter()
    {
        static const auto setter = reinterpret_cast<SetConverter> (xlib::function ("XESetWireToError"));
        return setter;
    }
} // namespace

void guardFrameworkRequests()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;

    // The converters live in the connection, so they go with it when the framework closes it (which
    // it does before the plug-in can be unloaded), and a connection opened later needs them again.
    // Setting them is cheap and idempotent.
    if (auto* setConverter = converterSetter())
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        for (int code = 1; code < 256; ++code)
            setConverter (display, code, keepOwnError);
    }
}

int errorsKept()
{
    return kept.load();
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
} // namespace tindra::xguard

#endif
