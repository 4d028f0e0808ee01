#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
// The framework's curl stream is made to be cancelled from another thread, and every change to its
// handle happens under its own lock; only `isError` (called by every `read`) tests the handle against
// null without it. That read is the framework's, not ours, and nothing else of the stream is
// exempted.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:juce::WebInputStream::Pimpl::isError\n";
}
#endif

int main (int argc, char** argv)
{
#ifdef KEELMARK_TEST_FONTCONFIG_FILE
    // The installed faces every test sees are the tests' own, whatever this machine has: named
    // before anything in the process loads fontconfig's configuration.
    ::setenv ("FONTCONFIG_FILE", KEELMARK_TEST_FONTCONFIG_FILE, 1);
#endif

    // One framework instance for the whole run: message manager, fonts and timers exist for every test.
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
