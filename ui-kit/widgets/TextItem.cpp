#include "Layout.h"

#include "FallbackText.h"

namespace tindra
{
juce::Rectangle<float> TextItem::ink() const
{
    if (text.isEmpty())
        return {};

    // The same runs the painters draw: letters the typeface lacks are measured in the installed typeface that draws them.
    juce::Path path;
    curtailedLine (font, text, area, justification).createPath (path);
    return path.getBounds();
}
} // namespace tindra
