#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{
/** Hands web pages, folders and files to the desktop and starts helper programs. Everything that
    leaves the process goes through here, with an argument list and never through a shell, so no
    address or path can change what runs. */
namespace launcher
{
    /** Opens a web address, a folder or a file with the desktop's default handler. Returns an empty
    text when the handler took it, else a sentence saying why nothing was opened. */
    juce::String openExternally (const juce::String& addressOrPath);

    /** Starts argv[0] (looked up on PATH when it holds no slash) with the other items as its
    arguments, its standard streams on /dev/null. Waits up to `waitMs` for it to end: a failing exit
    is an error, a program still running then counts as started. Empty text on success. */
    juce::String run (const juce::StringArray& argv, int waitMs = 3000);
} // namespace launcher
} // namespace orvane
