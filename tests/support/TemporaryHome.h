#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Points HOME somewhere else; the settings, preset and cache folders of this system follow it. */
inline void setHome (const juce::String& path)
{
#if JUCE_WINDOWS
    _putenv_s ("HOME", path.toRawUTF8());
#else
    ::setenv ("HOME", path.toRawUTF8(), 1);
#endif
}

/** A HOME of its own for the test's lifetime, so the machine's settings and preset folders are
    never touched. */
class TemporaryHome
{
public:
    // Tests run in parallel processes, so the name is unique rather than merely free right now.
    TemporaryHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("keelmark-home-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        previous = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setHome (folder.getFullPathName());
    }

    ~TemporaryHome()
    {
        setHome (previous);
        folder.deleteRecursively();
    }

    /** The settings file the window scale is remembered in. */
    juce::File settingsFile() const { return folder.getChildFile ("Orvane").getChildFile ("Keelmark.settings"); }

    juce::File folder;
    juce::String previous;
};
