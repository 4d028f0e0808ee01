#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include <vector>
#include <memory>

/** The user's mouse and keyboard, played through the display server's test extension: the framework
    receives them as it receives a person's, native focus changes between windows included. They act on
    the whole shared display, so the suites that use them are named RealInput... and run alone (see
    tests/CMakeLists.txt). Every operation waits for the framework to have handled the input, for at
    most 30 s, and returns false when it did not. */
class RealInput
{
public:
    RealInput();
    ~RealInput();

    /** The mouse button a click uses. */
    enum class Button
    {
        left = 1,
        right = 3
    };

    /** Whether the display offers the test extension. */
    bool available() const;

    /** A second message loop of the test's (a toolkit's that holds a host window) to run whenever
        this waits, as a host runs its own beside the framework's; it should also wait until the
        display server has taken in what its run sent. */
    void runAlongside (std::function<void()> loop) { alongside = std::move (loop); }

    /** Moves the pointer to a point of the screen, then presses and releases a button there. The
        release follows once the framework has handled the press, as a hand is slower than that. */
    bool click (juce::Point<int> screenPosition, Button button = Button::left) { return click (screenPosition, button, {}); }

    /** The same, running `whileDown` between the press (handled) and the release, and `released`
        once the display server has taken the release in but before the framework handles it (as when
        the host's thread runs while the plug-in's is late). */
    bool click (juce::Point<int> screenPosition,
        Button button,
        const std::function<void()>& whileDown,
        const std::function<void()>& released = {});

    /** Clicks the middle of a component. */
    bool click (const juce::Component& target, Button button = Button::left) { return click (target.getScreenBounds().getCentre(), button); }

    /** Presses and releases a key named as the display server names it ("Escape", "Up", "z"), with
        Control held when asked; returns once the framework has handled it, whoever took it. */
    bool press (const char* keyName, bool control = false);

    /** As press, with Shift held instead ("Tab" goes backwards). */
    bool pressWithShift (const char* keyName);

    /** As press, with each of the named modifier keys held ("Control_L", "Shift_L"). */
    bool pressWith (const char* keyName, const std::vector<const char*>& modifiers);

    /** Plays a key press and release and returns at once, for a key that may reach no window of the
        plug-in (Escape in an open menu): the caller waits for what it does. */
    bool play (const char* keyName) { return send (keyName, {}); }

private:
    /** Plays a key press and release with the modifier keys held, without waiting. */
    bool send (const char* keyName, const std::vector<const char*>& modifiers);
    /** Plays a key, then waits until the framework has handled it. */
    bool pressAndWait (const char* keyName, const std::vector<const char*>& modifiers);

    /** Runs the message loop and the one alongside until the condition holds, for at most 30 s. */
    bool waitFor (const std::function<bool()>& condition);

    struct Connection;
    std::unique_ptr<Connection> connection;
    std::function<void()> alongside;

    JUCE_DECLARE_NON_COPYABLE (RealInput)
};
