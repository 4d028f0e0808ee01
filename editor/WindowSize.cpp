#include "WindowSize.h"

#include "BoundedNumbers.h"

#include <cmath>
#include <limits>

namespace windowsize
{
namespace
{
    constexpr float smallest = 0.75f, largest = 2.0f;
    const char* const scaleKey = "windowScale";
} // namespace

juce::PropertiesFile::Options options (const juce::String& applicationName)
{
    juce::PropertiesFile::Options o;
    o.applicationName = applicationName;
    o.filenameSuffix = ".settings";
    o.folderName = "Orvane";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.millisecondsBeforeSaving = 0;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.ignoreCaseOfKeyNames = false;
    return o;
}

float load (const juce::String& applicationName)
{
    juce::PropertiesFile file (options (applicationName));

    if (! file.containsKey (scaleKey))
        return 1.0f;

    // A number too long for the framework's reader counts as unreadable, like an infinite one.
    const auto stored = orvane::numbers::readDouble (file.getValue (scaleKey));

    // Checked as a double first: narrowing a value beyond the float range is undefined.
    if (! stored.has_value() || ! std::isfinite (*stored) || std::abs (*stored) > (double) std::numeric_limits<float>::max())
        return 1.0f;

    return juce::jlimit (smallest, largest, (float) *stored);
}

void save (const juce::String& applicationName, float scale)
{
    if (! std::isfinite (scale))
        return;

    juce::PropertiesFile file (options (applicationName));
    const auto text = juce::String (juce::jlimit (smallest, largest, scale), 4, false);

    if (file.getValue (scaleKey) != text)
    {
        file.setValue (scaleKey, text);
        file.saveIfNeeded();
    }
}

bool fits (float scale, juce::Rectangle<int> userArea)
{
    return (float) userArea.getWidth() >= 960.0f * scale && (float) userArea.getHeight() >= 600.0f * scale + 32.0f;
}

float openingScale (float remembered, std::optional<juce::Rectangle<int>> userArea)
{
    if (! userArea.has_value() || fits (remembered, *userArea))
        return remembered;

    // The scales rise: the last that fits is the largest.
    auto chosen = scales.front();
    for (auto scale : scales)
        if (fits (scale, *userArea))
            chosen = scale;
    return chosen;
}
} // namespace windowsize
