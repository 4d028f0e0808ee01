// User preset files: each input is written to a preset file, then checked and loaded.

#include "FuzzCommon.h"
#include "PresetFile.h"

namespace
{
    juce::File presetFile()
    {
        // Static, so every input of the run overwrites the same file; its base name is what the
        // preset name is compared with after a load.
        static const juce::TemporaryFile folder;
        folder.getFile().createDirectory();
        return folder.getFile().getChildFile ("input.keelmarkpreset");
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startFramework();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // One byte over the limit still gets through, so the loader meets a file that is just too
    // large.
    if (size > DovaPresetFile::maxFileSize + 1)
        return 0;

    const auto file = presetFile();
    fuzz::require (file.replaceWithData (data, size));

    DovaProcessor processor;
    processor.getParameters()[6]->setValueNotifyingHost (1.0f); // bypass, which no preset may touch
    // Taken after bypass is set, so later comparisons show only what the load changed.
    const auto before = processor.undoHistory.capture();

    const auto checked = DovaPresetFile::check (file, nullptr);
    const auto loaded = DovaPresetFile::load (processor, file);

    fuzz::require (checked.ok == loaded.ok);
    fuzz::require (loaded.ok == loaded.message.isEmpty());
    fuzz::requireSaneState (processor);
    fuzz::require (processor.getParameters()[6]->getValue() == 1.0f);

    if (loaded.ok)
    {
        // A single undo must bring back the whole earlier state, however many parameters the
        // preset changed.
        fuzz::require (processor.getUserPresetName() == "input");
        processor.undoHistory.undo();
        fuzz::require (processor.undoHistory.capture() == before);
    }
    else
    {
        // A refused file must leave neither a changed value nor an undo step.
        fuzz::require (processor.undoHistory.capture() == before);
        fuzz::require (processor.undoHistory.stacks.undoStack.empty());
    }

    return 0;
}
