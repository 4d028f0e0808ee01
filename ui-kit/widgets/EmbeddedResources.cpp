/*
 * Finds files compiled into the binary by their original file name and turns two of them into the
 * text typefaces, wrapped so that they can borrow missing characters.
 */
#include "EmbeddedResources.h"

#include "FallbackTypeface.h"

#include <BinaryData.h>

namespace tindra
{
const char* embeddedResource (const juce::String& originalFileName, int& size)
{
    // The two tables run in parallel: the index of the matching file name is that of the resource
    // name getNamedResource takes.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (originalFileName == BinaryData::originalFilenames[i])
            return BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

    size = 0;
    return nullptr;
}

Fonts embeddedFonts()
{
    const auto load = [] (const char* name) -> juce::Typeface::Ptr
    {
        int size = 0;
        if (auto* data = embeddedResource (name, size))
            return FallbackTypeface::fromFontData (data, (size_t) size);
        return {};
    };

    Fonts fonts;
    fonts.regular = load ("DMSans-Regular.ttf");
    fonts.bold = load ("DMSans-Bold.ttf");
    return fonts;
}
} // namespace tindra
