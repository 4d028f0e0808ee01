#include "KeepLoaded.h"
#include "PluginProcessor.h"
#include "TindraEditor.h"

// The one place that knows both the processor and its window: the processing library builds and
// tests without the editor, and the plug-in gets its own face.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework's window system may start from here on, and with it its test of whether the X
    // server shares images with it, which can leave a handler of this module's in the process's one
    // X error handler for good (see desktop/XRequestGuard.h). Were the module unmapped after the host
    // unloads the plug-in, the host's next X error would call into nothing and end the process; kept,
    // it calls a handler that notes the error and returns. Elsewhere than on Linux and BSD this does
    // nothing.
    [[maybe_unused]] static const auto moduleKept = orvane::residence::keepLoaded (reinterpret_cast<const void*> (&createPluginFilter));

    auto processor = std::make_unique<DovaProcessor>();
    processor->editorFactory = [] (DovaProcessor& p) -> juce::AudioProcessorEditor*
    { return new TindraEditor (p); };
    return processor.release();
}
