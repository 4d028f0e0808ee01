#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The alert windows open now, topmost first. */
inline std::vector<juce::AlertWindow*> openAlerts()
{
    std::vector<juce::AlertWindow*> alerts;
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            if (modal.isModal (alert))
                alerts.push_back (alert);

    return alerts;
}

/** The message an alert shows (the window describes itself as its title, ". " and the message). */
inline juce::String alertMessage (const juce::AlertWindow& alert)
{
    return alert.getDescription().fromFirstOccurrenceOf (alert.getName() + ". ", false, false);
}

/** Closes every open alert as its button with that result would, and lets the callbacks run. */
inline void closeAlerts (int result)
{
    for (auto* alert : openAlerts())
        alert->exitModalState (result);

    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! openAlerts().empty() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // The manager runs callbacks and deletes dismissed windows on its next turn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
