#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orvane
{
/** Hands web pages, folders and files to the desktop and starts helper programs. Everything that
    leaves the process goes through here, with an argument list and never through a shell, so no
    address or path can change what runs. Nothing here waits for the program it starts. */
namespace launcher
{
    /** Receives, on the message thread, the sentence saying why a started program failed after all
        (it ended with a failing exit). It may come at any later time, so it must find out for itself
        whether whatever it reports to still exists. */
    using Failure = std::function<void (const juce::String& why)>;

    /** Opens a web address, a folder or a file with the desktop's default handler. Returns at once:
        an empty text when the handler was started, else a sentence saying why nothing was opened.
        A handler that fails later is reported to `onFailure`. Message thread only. */
    juce::String openExternally (const juce::String& addressOrPath, Failure onFailure = {});

    /** Starts argv[0] (looked up on PATH when it holds no slash) with the other items as its
        arguments, its standard streams on /dev/null, and returns at once: empty text when it started,
        else why not. It is reaped when it ends, and a failing exit is reported to `onFailure`; one
        that keeps running is fine. Message thread only. */
    juce::String run (const juce::StringArray& argv, Failure onFailure = {});
} // namespace launcher
} // namespace orvane
