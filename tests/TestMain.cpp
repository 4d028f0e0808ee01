#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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
    // One framework instance for the whole run: message manager, fonts and timers exist for every test.
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
