#pragma once

#include "UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The saved-state document, the stored compare slot inside it, the user preset document and the
    preset tag: what they hold and how outside copies are read. Knows no threads and takes no lock;
    the processor decides when each runs. */
struct DovaStateDocument
{
    /** Where the current settings came from, as a preset tag names it. */
    struct PresetTag
    {
        enum class Kind
        {
            none,
            user,
            program
        };

        Kind kind = Kind::none;
        juce::String userPresetName;
        int program = 0;
    };

    /** A state document taken apart for restoring, every outside value already made safe. */
    struct Restore
    {
        juce::ValueTree parameters;
        int program = 0;
        juce::ValueTree compare;
    };

    /** The stored compare slot and which slot is in use, as a "COMPARE" tree holds them. */
    struct Compare
    {
        dova::Snapshot other;
        bool bActive = false;
    };

    static constexpr const char* programProperty = "program";
    static constexpr const char* compareTag = "COMPARE";
    static constexpr const char* otherTag = "OTHER";
    static constexpr const char* mappingsTag = "MIDI_MAPPINGS";
    static constexpr const char* parameterTag = "PARAM";

    /** "user:" and the name when there is one, otherwise "program:" and the program. */
    static juce::String presetTag (const juce::String& userPresetName, int program);
    /** What a preset tag names; a program out of range reads as 0, an unknown tag as none. */
    static PresetTag readPresetTag (const juce::String& tag, int numPrograms);
    /** A program number from outside text; anything out of range reads as 0. */
    static int programFrom (const juce::String& text, int numPrograms);

    /** The saved-state document: the parameter tree's copy with the program and the compare tree. */
    static juce::ValueTree stateDocument (juce::ValueTree parameterState, juce::AudioProcessorValueTreeState& apvts, int program, juce::ValueTree compare);
    /** The user preset document: the parameter tree's copy with the program and no MIDI mappings. */
    static juce::ValueTree presetDocument (juce::ValueTree parameterState, juce::AudioProcessorValueTreeState& apvts, int program);

    /** Checks and takes apart a state document from outside; nothing when it is not this plug-in's. */
    static std::optional<Restore> readStateDocument (const juce::XmlElement& xml, juce::AudioProcessorValueTreeState& apvts, int numPrograms);

    /** The "COMPARE" tree for a stored slot (no "OTHER" while it holds no values). */
    static juce::ValueTree writeCompare (const dova::Snapshot& other, bool bActive, const juce::Array<juce::AudioProcessorParameter*>& parameters);
    /** Reads a "COMPARE" tree; missing values read as defaults, every value limited to 0..1. */
    static Compare readCompare (const juce::ValueTree& compare, const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** True when the document's root tag is exactly the parameter tree's state type. */
    static bool isOwnDocument (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& apvts);
    /** The normalised value a user preset document gives the parameter: its "PARAM" value limited
        to the range (text that is no number reads as 0), or the default when it has none. */
    static float presetTarget (const juce::ValueTree& document, const juce::RangedAudioParameter& parameter);
};
