#pragma once

#include "ChooserLauncher.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

/** Answers the editor's file dialogs for as long as it lives: records each request and keeps its
    answer function until the test gives the answer. */
class AnsweredChooser
{
public:
    AnsweredChooser()
        : seam ([this] (const TindraEditor::ChooserRequest& request, std::function<void (const juce::File&)> onChosen)
              {
                  requests.push_back (request);
                  answer = std::move (onChosen);
              })
    {
    }

    /** The user picks this file (the empty file: cancels). */
    void choose (const juce::File& file)
    {
        ASSERT_TRUE (answer != nullptr);
        std::exchange (answer, nullptr) (file);
    }

    std::vector<TindraEditor::ChooserRequest> requests;
    std::function<void (const juce::File&)> answer;

private:
    tindra::ScopedChooserLauncher seam;
};
