#include "RealInput.h"

#include <iostream>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// Xlib's event-type macros collide with the framework's class names.
#undef KeyPress
#undef KeyRelease

namespace
{
/** Runs the message loop until the condition holds, for at most 30 s. */
template <typename Condition>
bool pumpUntil (Condition condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** The native window of the framework's that it believes lies at a point of the screen (0 where it
    believes in none). */
::Window windowMeantAt (juce::Point<int> at)
{
    if (auto* component = juce::Desktop::getInstance().findComponentAt (at))
        if (auto* peer = component->getPeer())
            return (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    return 0;
}

/** Counts the mouse presses and releases that the framework hands to any component. */
struct Buttons : public juce::MouseListener
{
    Buttons() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~Buttons() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    int presses = 0;
    int releases = 0;
};

/** Sees a key that nothing else took arrive at the top of the window that has the focus. */
struct Arrivals : public juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        seen |= key.getKeyCode() == juce::KeyPress::F12Key;
        return seen;
    }
    bool seen = false;
};
} // namespace

struct RealInput::Connection
{
    ::Display* display = XOpenDisplay (nullptr);
    bool extension = false;

    Connection()
    {
        int event = 0, error = 0, major = 0, minor = 0;
        extension = display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** The innermost window the server has under the pointer now. */
    ::Window windowUnderPointer() const
    {
        auto window = DefaultRootWindow (display);
        for (;;)
        {
            ::Window root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            if (! XQueryPointer (display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
                return window;
            window = child;
        }
    }

    void key (const char* name, bool down)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, XStringToKeysym (name)), down ? True : False, CurrentTime);
    }
};

RealInput::RealInput()
    : connection (std::make_unique<Connection>())
{
}

RealInput::~RealInput() = default;

bool RealInput::available() const
{
    return connection->extension;
}

bool RealInput::waitFor (const std::function<bool()>& condition)
{
    return pumpUntil ([&]
        {
            if (alongside)
                alongside();
            return condition(); });
}

bool RealInput::click (juce::Point<int> at, Button button, const std::function<void()>& whileDown, const std::function<void()>& released)
{
    if (! available())
        return false;

    // The move first, and handled, so the press lands where the framework believes the pointer is.
    auto* display = connection->display;
    XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
    XSync (display, False);
    if (! waitFor ([&]
            { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == at; }))
        return false;

    // The press goes to whatever window the server has under the pointer. The framework believes in a
    // window there as soon as it has asked for it, but a window manager frames a new window first and
    // maps the frame a moment later, and a busy machine may run the click in between: it then lands on
    // the screen's root and is lost. So the press waits until the server has the framework's window
    // under the pointer.
    const auto meant = windowMeantAt (at);
    if (meant != 0 && ! waitFor ([&]
            { return connection->windowUnderPointer() == meant; }))
    {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, meant, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        // The framework may by now believe in no window there at all.
        const auto* found = juce::Desktop::getInstance().findComponentAt (at);
        std::cerr << "click at " << at.toString() << ": the server never had window " << meant << " under the pointer, but "
                  << connection->windowUnderPointer() << "; the server has the window at " << x << ", " << y
                  << ", the framework at "
                  << (found != nullptr ? found->getTopLevelComponent()->getScreenPosition().toString() : juce::String ("no place any more")) << "\n";
        return false;
    }

    // The release waits for the press to be handled, so that whatever answers the press first (a
    // window manager's focus change, the host's answer to that) has come before it, as with a hand.
    Buttons buttons;
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    XSync (display, False);
    const auto pressed = waitFor ([&]
        { return buttons.presses > 0; });
    if (pressed && whileDown)
        whileDown();
    if (pressed && alongside)
        alongside();

    // Released in any case, so that no button stays down on the display for the tests after.
    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
    XSync (display, False);
    // Nothing has read the framework's connection since: the message loop runs only below.
    if (pressed && released)
        released();
    if (! pressed)
    {
        std::cerr << "click at " << at.toString() << ": the press on window " << meant << " never reached the framework\n";
        return false;
    }
    if (! waitFor ([&]
            { return buttons.releases > 0; }))
    {
        std::cerr << "click at " << at.toString() << ": the release never reached the framework\n";
        return false;
    }
    return true;
}

bool RealInput::send (const char* keyName, const std::vector<const char*>& modifiers)
{
    if (! available() || XStringToKeysym (keyName) == NoSymbol)
        return false;

    for (auto* modifier : modifiers)
        connection->key (modifier, true);
    connection->key (keyName, true);
    connection->key (keyName, false);
    for (auto* modifier : modifiers)
        connection->key (modifier, false);
    XSync (connection->display, False);
    return true;
}

bool RealInput::press (const char* keyName, bool control)
{
    if (control)
        return pressAndWait (keyName, { "Control_L" });
    return pressAndWait (keyName, {});
}

bool RealInput::pressWithShift (const char* keyName)
{
    return pressAndWait (keyName, { "Shift_L" });
}

bool RealInput::pressWith (const char* keyName, const std::vector<const char*>& modifiers)
{
    return pressAndWait (keyName, modifiers);
}

bool RealInput::pressAndWait (const char* keyName, const std::vector<const char*>& modifiers)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    juce::Component::SafePointer<juce::Component> top (focused != nullptr ? focused->getTopLevelComponent() : nullptr);
    if (top == nullptr || ! send (keyName, modifiers))
        return false;

    // Keys arrive in order: once a key that nothing takes has come through to the top of the window,
    // the one before it has been handled. A window that goes meanwhile was closed by the key.
    Arrivals arrivals;
    top->addKeyListener (&arrivals);
    const auto handled = send ("F12", {}) && waitFor ([&]
                             { return arrivals.seen || top == nullptr; });
    if (top != nullptr)
        top->removeKeyListener (&arrivals);
    return handled;
}
