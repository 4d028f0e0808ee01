/*
 * Makes text in the default sans serif, serif and monospaced fonts use a wrapped typeface while at
 * least one instance exists. Instances share one counted look: the first installs it and the last
 * restores the previous one.
 */
#include "DefaultLookFallback.h"

#include "FallbackTypeface.h"

namespace tindra
{
namespace
{
class Look : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        auto typeface = juce::LookAndFeel_V4::getTypefaceForFont (font);
        const auto& name = font.getTypefaceName();

        // Fonts requested by another name keep the typeface the base class found.
        if (name == juce::Font::getDefaultSansSerifFontName() || name == juce::Font::getDefaultSerifFontName()
            || name == juce::Font::getDefaultMonospacedFontName())
            return FallbackTypeface::wrap (typeface);

        return typeface;
    }
};

struct Installed
{
    int users = 0;
    std::unique_ptr<Look> look;
    juce::WeakReference<juce::LookAndFeel> previous;
};

Installed installed;
} // namespace

DefaultLookFallback::DefaultLookFallback()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (installed.users++ > 0)
        return;

    // Held weakly, since its owner may delete it before the last instance goes.
    installed.previous = &juce::LookAndFeel::getDefaultLookAndFeel();
    installed.look = std::make_unique<Look>();
    juce::LookAndFeel::setDefaultLookAndFeel (installed.look.get());

    // Typefaces already handed out for those fonts were the system's alone.
    juce::Typeface::clearTypefaceCache();
}

DefaultLookFallback::~DefaultLookFallback()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (--installed.users > 0)
        return;

    // The default is switched back before the look is destroyed, so it does not point at a dead
    // object.
    juce::LookAndFeel::setDefaultLookAndFeel (installed.previous.get());
    installed.look.reset();
    juce::Typeface::clearTypefaceCache();
}
} // namespace tindra
