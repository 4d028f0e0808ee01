#include "PopupFocus.h"

#include "SystemFocus.h"

namespace tindra::popupfocus
{
void handKeysOn (juce::Component& window, juce::Component* heldBefore, bool userClosed)
{
    if (! window.isShowing())
        return;

    auto* target = juce::Component::getCurrentlyFocusedComponent();
    if (target == nullptr || ! target->isShowing())
        target = heldBefore != nullptr && heldBefore->isShowing() ? heldBefore : &window;

    auto* peer = target->getPeer();
    if (peer == nullptr)
        return;

    // A click in a pop-up that chose nothing (a disabled line, a title) gave it the system's focus, and
    // closing it left that focus on no window: it is taken back then too, never from another application.
    if (userClosed || systemfocus::restsWithNoOtherApplication())
        peer->grabFocus();

    if (! peer->isFocused())
        return;

    if (! target->hasKeyboardFocus (false))
        target->grabKeyboardFocus();

    // The framework gives a window's focus back to what held it when the window lost the system's
    // focus, as soon as it hears that the focus has returned, and that news may still be on its way.
    // Losing and regaining the focus here makes the target what it gives back.
    target = juce::Component::getCurrentlyFocusedComponent();
    if (target == nullptr || target->getPeer() != peer || ! target->getWantsKeyboardFocus())
        return;

    peer->handleFocusLoss();
    peer->handleFocusGain();
}

void keysBackLater (juce::Component& window)
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (&window)]
        {
            if (safe != nullptr)
                handKeysOn (*safe, nullptr, true);
        });
}

juce::ModalComponentManager::Callback* keysBackAfterAlert (juce::Component& window, std::function<void (int)> then)
{
    return juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<juce::Component> (&window), then = std::move (then)] (int result)
        {
            if (then != nullptr)
                then (result);

            // The alert is deleted after this call.
            if (safe != nullptr)
                keysBackLater (*safe);
        });
}

void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, juce::Component& window, std::function<void (int)> chosen)
{
    juce::Component::SafePointer<juce::Component> safeWindow (&window);
    juce::Component::SafePointer<juce::Component> heldBefore (juce::Component::getCurrentlyFocusedComponent());

    menu.showMenuAsync (options, [safeWindow, heldBefore, chosen = std::move (chosen)] (int id)
        {
            if (safeWindow == nullptr)
                return;

            chosen (id);

            if (safeWindow == nullptr)
                return;

            handKeysOn (*safeWindow, heldBefore, id != 0);

            // An entry may carry an action of its own, which the menu runs after this call; what that
            // opens gets the keys too.
            juce::MessageManager::callAsync ([safeWindow, heldBefore]
                {
                    if (safeWindow != nullptr)
                        handKeysOn (*safeWindow, heldBefore, false);
                });
        });
}
} // namespace tindra::popupfocus
