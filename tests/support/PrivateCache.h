#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Points XDG_CACHE_HOME at a folder of the test's own for its lifetime, so downloads land there and
    never in the machine's cache. */
class PrivateCache
{
public:
    explicit PrivateCache (const juce::File& folderToUse)
        : folder (folderToUse)
    {
        previous = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
        ::setenv ("XDG_CACHE_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~PrivateCache()
    {
        if (previous.isEmpty())
            ::unsetenv ("XDG_CACHE_HOME");
        else
            ::setenv ("XDG_CACHE_HOME", previous.toRawUTF8(), 1);
    }

    /** The download folders of the product in this cache. */
    juce::Array<juce::File> downloadFolders (const juce::String& product = "Keelmark") const
    {
        return folder.getChildFile ("Orvane/Updates").findChildFiles (juce::File::findFilesAndDirectories, false, product + "-*");
    }

    const juce::File folder;

private:
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (PrivateCache)
};
