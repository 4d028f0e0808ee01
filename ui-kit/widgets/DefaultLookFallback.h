#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra
{
/** While one exists, fonts that name no typeface of their own (the framework's default sans-serif,
    serif and monospaced fonts, which its own windows use: the file dialog's list and name field
    among them) take each character their system typeface lacks from the installed face that has it.

    The framework asks the default look and feel for such a font's typeface, so this puts in one
    that is the framework's own in every respect but the typefaces it hands out (see
    FallbackTypeface). The first one puts it in, the last one to go puts the previous default back.
    Message thread only. */
class DefaultLookFallback
{
public:
    DefaultLookFallback();
    ~DefaultLookFallback();

private:
    JUCE_DECLARE_NON_COPYABLE (DefaultLookFallback)
};
} // namespace tindra
