#include "KitFonts.h"

#include "Fonts.h"

namespace tindrakit
{
juce::Font KitFonts::get (bool isBold, float height, float kerning) const
{
    // The kit follows the editor's font rule exactly; one implementation keeps them from drifting.
    return tindra::Fonts { regular, bold }.get (isBold, height, kerning);
}
} // namespace tindrakit
