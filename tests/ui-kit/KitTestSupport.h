#pragma once

#include <EmbeddedResources.h>
#include <FallbackTypeface.h>
#include <KitFonts.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace kittest
{
/** The real DM Sans, loaded once: text measured with the fallback font would differ. */
inline const tindra::Fonts& dmSans()
{
    static const tindra::Fonts fonts = tindra::embeddedFonts();
    return fonts;
}

/** DM Sans alone, without the installed faces for what it lacks: what text looked like before them. */
inline const tindra::Fonts& dmSansAlone()
{
    static const tindra::Fonts fonts { tindra::FallbackTypeface::unwrap (dmSans().regular), tindra::FallbackTypeface::unwrap (dmSans().bold) };
    return fonts;
}

/** The same typefaces as the kit's font pair. */
inline const tindrakit::KitFonts& kitFonts()
{
    static const tindrakit::KitFonts fonts { dmSans().regular, dmSans().bold };
    return fonts;
}

/** The component painted into an image at a display scale, as a window of that scale would. */
inline juce::Image paint (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Whatever a painter draws into a w x h area, rendered at a display scale over a known ground. */
template <typename Painter>
juce::Image paint (int width, int height, float scale, juce::Colour ground, Painter&& painter)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    g.fillAll (ground);
    g.addTransform (juce::AffineTransform::scale (scale));
    painter (g);
    return image;
}

/** The pixel at a point given in design units. */
inline juce::Colour at (const juce::Image& image, float scale, float x, float y)
{
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}

/** Colours equal to within a rounding step per channel (alpha included). */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance
           && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** A mouse event on a component at a point of its own, as the framework delivers it; wheel events carry no clicks. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {}, juce::Time when = juce::Time::getCurrentTime(), int clicks = 1)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, when, at, when, clicks, false };
}

/** Opaque colour c drawn over ground. */
inline juce::Colour over (juce::Colour ground, juce::Colour c)
{
    return ground.overlaidWith (c);
}
} // namespace kittest
