#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class DovaProcessor;

/** User preset files: naming, saving, checking and loading, each with a sentence for the user. */
struct DovaPresetFile
{
    /** The result of save, check and load. */
    struct Outcome
    {
        bool ok = false;
        juce::String message;
        juce::File file;
    };

    static constexpr const char* extension = ".keelmarkpreset";
    static constexpr const char* productId = "Keelmark";
    static constexpr const char* productName = "Tavrin Keelmark";
    static constexpr juce::int64 maxFileSize = 1048576;
    static constexpr const char* fallbackName = "My preset";

    /** The user's documents folder / "Orvane" / "Keelmark" / "Presets". */
    static juce::File defaultFolder();
    /** defaultFolder(), created with its parents when missing (a failure is ignored). */
    static juce::File ensureDefaultFolder();
    /** True when the file's extension is the preset extension, ignoring case. */
    static bool hasPresetExtension (const juce::File& file);
    /** The file with the preset extension, replacing a short extension made only of letters. */
    static juce::File withExtension (const juce::File& file);
    /** True when saving to the chosen file would replace an existing file of another name: the one
        the preset extension turns the chosen name into, which a save dialog has not asked about. */
    static bool replacesAnotherFile (const juce::File& chosen);
    /** A file name (no extension) proposed for saving the named preset. */
    static juce::String suggestedFileName (const juce::String& presetName);

    /** Writes the processor's current settings; records no undo step. */
    static Outcome save (DovaProcessor& processor, const juce::File& file);
    /** Validates a preset file; on success hands the parsed document to parsed when given. */
    static Outcome check (const juce::File& file, std::unique_ptr<juce::XmlElement>* parsed);
    /** Checks and applies a preset file as one undo step. */
    static Outcome load (DovaProcessor& processor, const juce::File& file);
};
