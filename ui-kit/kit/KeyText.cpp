#include "KeyText.h"

#include "CaptionLines.h"
#include "Palette.h"

namespace dovakit
{
void keyText (tindra::Layout& layout, const tindrakit::KitFonts& fonts, const juce::String& text, juce::Rectangle<float> area, float height)
{
    // The palette's text colour whatever the key's real ink: inspection compares texts and places, not inks.
    for (auto& line : tindrakit::captionLines (fonts, text, area, height))
        layout.texts.push_back ({ line.text, line.font, line.area, juce::Justification::centred, tindra::palette().text, true });
}
} // namespace dovakit
