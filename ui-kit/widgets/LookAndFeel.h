#pragma once

#include "Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tindra
{
/** The look and feel of every framework control shown over the plug-in window. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Takes the typeface pair that all text is drawn in. */
    explicit LookAndFeel (Fonts fontsToUse);

    /** Whether a button is drawn as a primary (light) button. */
    static bool isPrimary (juce::Button& button);

    /** The laid-out tooltip text: a bold title line, then the rest in the dim body style. */
    juce::TextLayout tooltipLayout (const juce::String& text) const;

    juce::MouseCursor getMouseCursorFor (juce::Component&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    /** The base's widths; also marks the alert as not opaque, since its box has rounded corners,
        where the desktop can show what lies behind a window (else the box fills its corners). */
    juce::Array<int> getWidthsForTextButtons (juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardItemHeight, int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    juce::Font getLabelFont (juce::Label&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The typefaces all text is drawn in. */
    Fonts fonts;

    /** The window scale (0.75 to 1.5) that every popup-menu metric is multiplied by. */
    float scale = 1.0f;

    /** Whether a window of the desktop can let what lies behind it show through. Without that (no
        compositing, or the framework's windows built without the visuals it needs) a corner left
        unpainted shows black. */
    bool (*seeThroughWindows)() = &juce::Desktop::canUseSemiTransparentWindows;
};
} // namespace tindra
