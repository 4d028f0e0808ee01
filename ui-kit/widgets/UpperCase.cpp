#include "UpperCase.h"

#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <clocale>
 #include <cwctype>
 #include <locale.h>
 #include <wctype.h>
#endif

namespace tindra
{
juce::String upperCased (const juce::String& text)
{
#if JUCE_LINUX || JUCE_BSD
    // The framework capitalises in the process's locale, and a host may leave that at "C", where only
    // ASCII letters have capitals: "café я" would stay as it is. C.UTF-8 carries the full Unicode
    // case rules on every glibc the plug-in runs on; it is opened once and kept for the process.
    static const locale_t unicode = newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t) nullptr);

    if (unicode != (locale_t) nullptr)
    {
        std::vector<juce::juce_wchar> upper;
        upper.reserve ((size_t) text.length() + 1);

        for (auto t = text.getCharPointer(); ! t.isEmpty();)
            upper.push_back ((juce::juce_wchar) towupper_l ((wint_t) t.getAndAdvance(), unicode));

        upper.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (upper.data()));
    }
#endif

    return text.toUpperCase();
}
} // namespace tindra
