#include "BuildSettings.h"

namespace orvane::settings
{
juce::String makerWebsite()
{
    return juce::String (KEELMARK_MAKER_WEBSITE).trimCharactersAtEnd ("/");
}
} // namespace orvane::settings
