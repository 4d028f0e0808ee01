#include "UserPresetList.h"

#include "PresetFile.h"

namespace tindra
{
juce::Array<juce::File> listUserPresets (const juce::File& folder)
{
    juce::Array<juce::File> presets;

    if (! folder.isDirectory())
        return presets;

    // Listed by hasPresetExtension rather than a wildcard: loading accepts the extension in any
    // case, and a wildcard is case-sensitive on Linux.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*"))
        if (DovaPresetFile::hasPresetExtension (file))
            presets.add (file);

    struct NaturalByName
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            const auto order = a.getFileName().compareNatural (b.getFileName(), false);
            // Names equal but for case still sort the same way every time.
            return order != 0 ? order : a.getFileName().compare (b.getFileName());
        }
    } comparator;

    presets.sort (comparator, true);
    return presets;
}
} // namespace tindra
