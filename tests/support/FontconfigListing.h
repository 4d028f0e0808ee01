#pragma once

#include <juce_core/juce_core.h>

#include <fontconfig/fontconfig.h>

/** Whether fontconfig lists an installed face with the character, from its cache: any face, or one of
    the family when one is given. */
inline bool fontconfigLists (juce::juce_wchar character, const juce::String& family = {})
{
    auto* pattern = FcPatternCreate();
    if (family.isNotEmpty())
        FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> (family.toRawUTF8()));

    auto* wanted = FcCharSetCreate();
    FcCharSetAddChar (wanted, (FcChar32) character);
    FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
    FcCharSetDestroy (wanted);

    auto* objects = FcObjectSetBuild (FC_FILE, nullptr);
    auto* fonts = FcFontList (nullptr, pattern, objects);
    const auto listed = fonts != nullptr && fonts->nfont > 0;

    if (fonts != nullptr)
        FcFontSetDestroy (fonts);

    FcObjectSetDestroy (objects);
    FcPatternDestroy (pattern);
    return listed;
}
