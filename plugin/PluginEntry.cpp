#include "PluginProcessor.h"
#include "TindraEditor.h"
#include "desktop/ModuleResidence.h"

// The one place that knows both the processor and its window: the processing library builds and
// tests without the editor, and the plug-in gets its own face.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework's window system may start from here on, and with it the start-up test that can
    // leave a handler of this module's in the process (see desktop/ModuleResidence.h).
    tindra::residence::keepModuleLoaded();

    auto processor = std::make_unique<DovaProcessor>();
    processor->editorFactory = [] (DovaProcessor& p) -> juce::AudioProcessorEditor*
    { return new TindraEditor (p); };
    return processor.release();
}
