#pragma once

#include <juce_core/juce_core.h>

namespace orvane::update
{
/** The sentences the update card shows when a step fails, built around the step's own error text
    so that no phrase appears twice. Pure functions of their arguments. */
namespace messages
{
    /** What `launchInstaller` says when the installer's file has gone. */
    inline constexpr const char* installerGone = "the installer is no longer where it was saved";

    /** An error text as the start of a sentence: its first letter in capitals, unless the text
        begins with anything but a lower-case letter or its first word is a name, which stays as
        written. A name is a word with a capital after its first letter ("macOS", "iOS") or with
        anything but letters and apostrophes in it: a program or a path ("xdg-open", "/usr/bin/open"),
        which would no longer name the program if capitalised. */
    juce::String sentenceStart (const juce::String& text);

    /** The update list could not be fetched: "No answer from the update server (" + error + ")…",
        or, when the error speaks of the update server itself, the error as the sentence. */
    juce::String listNotFetched (const juce::String& error);

    /** The update list was refused for `reason`. */
    juce::String listRefused (const juce::String& reason);

    /** The installer's download failed with `error`. */
    juce::String downloadFailed (const juce::String& error);

    /** The verified installer at `path` did not start: the error, then where the installer lies.
        An installer that has gone is reported as gone (see `installerMissing`). */
    juce::String installerNotStarted (const juce::String& error, const juce::String& path);

    /** The installer saved at `path` is no longer there. */
    juce::String installerMissing (const juce::String& path);
} // namespace messages
} // namespace orvane::update
