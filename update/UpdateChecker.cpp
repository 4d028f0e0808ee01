#include "UpdateChecker.h"

#include "UrlPolicy.h"

namespace orvane::update
{
bool UpdateChecker::urlAllowedForManifest (const juce::String& url, bool allowLocal)
{
    return urlAllowed (url, { juce::URL (url).getDomain().toLowerCase() }, allowLocal);
}
} // namespace orvane::update
