#include "PluginProcessor.h"
#include "TindraEditor.h"

// The one place that knows both the processor and its window: the processing library builds and
// tests without the editor, and the plug-in gets its own face.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto processor = std::make_unique<DovaProcessor>();
    processor->editorFactory = [] (DovaProcessor& p) -> juce::AudioProcessorEditor*
    { return new TindraEditor (p); };
    return processor.release();
}
