#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

/** The thirteen factory presets; the same list is the host's program list. */
struct DovaPresets
{
    /** One factory preset: "Category / Name" (or a plain name), the values it sets, and a note. */
    struct Preset
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
        const char* notes;
    };

    /** Every factory preset, index = program number. */
    static const std::vector<Preset>& all();

    /** The text before the first " / ", empty for a preset without category. */
    static juce::String categoryOf (const Preset& preset);

    /** Preset indexes in menu order: uncategorised first, then by category in order of appearance. */
    static const std::vector<int>& menuOrder();
    /** The menu order of any list of presets; menuOrder() is that of all(). */
    static std::vector<int> menuOrderOf (const std::vector<Preset>& presets);

    /** Writes the preset into the parameters (all but "bypass"), each change inside a gesture. */
    static void apply (const Preset& preset, juce::AudioProcessorValueTreeState& apvts);
};
