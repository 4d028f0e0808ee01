/*
 * Draws the framework's buttons, alerts, text editors, popup menus and tooltips in the shared
 * palette and the fonts held here. The framework calls the overrides itself, first to measure and
 * later to paint, and the two sides have to agree: getIdealPopupMenuItemSize allows for the
 * columns that drawPopupMenuItem cuts, and getTooltipBounds and drawTooltip use the same
 * tooltipLayout and padding. Menu measuring and painting both read scale, so it has to be set
 * before a menu is opened and stay put while it shows.
 */
#include "LookAndFeel.h"

#include "Palette.h"

namespace tindra
{
// These colours serve the drawing left to the base class and the controls. The overrides below
// read the palette directly, so changing a button or popup-menu colour id here does not alter what
// they paint.
LookAndFeel::LookAndFeel (Fonts fontsToUse)
    : fonts (std::move (fontsToUse))
{
    const auto& p = palette();

    setColour (juce::PopupMenu::backgroundColourId, p.background);
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::headerTextColourId, p.textDim);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.text);
    setColour (juce::PopupMenu::highlightedTextColourId, p.textOnLight);
    setColour (juce::AlertWindow::backgroundColourId, p.background);
    setColour (juce::AlertWindow::textColourId, p.text);
    setColour (juce::AlertWindow::outlineColourId, p.outline);
    setColour (juce::TextButton::buttonColourId, p.surface);
    setColour (juce::TextButton::buttonOnColourId, p.text);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::TextButton::textColourOnId, p.textOnLight);
    setColour (juce::TextEditor::backgroundColourId, p.surface);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::outlineColourId, p.outline);
    setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    setColour (juce::TextEditor::highlightColourId, p.accent.withAlpha (0.3f));
    setColour (juce::CaretComponent::caretColourId, p.accent);
    setColour (juce::ScrollBar::thumbColourId, p.textDim.withAlpha (0.5f));
    setColour (juce::ResizableWindow::backgroundColourId, p.background);
    setColour (juce::Label::textColourId, p.text);
    setColour (juce::TooltipWindow::backgroundColourId, p.background);
    setColour (juce::TooltipWindow::textColourId, p.text);
    setColour (juce::TooltipWindow::outlineColourId, p.outline);
}

// Any one of the four tests is enough. The labels are compared exactly, so a translated or renamed
// Save button needs the component ID "primary" to stay light.
bool LookAndFeel::isPrimary (juce::Button& button)
{
    return button.getToggleState()
           || button.getComponentID() == "primary"
           || button.getButtonText() == "Save"
           || button.getButtonText() == "OK";
}

juce::MouseCursor LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // Returned without asking the base class, so the hand also replaces a cursor set on the
    // control itself.
    if (dynamic_cast<juce::Button*> (&component) != nullptr
        || dynamic_cast<juce::ComboBox*> (&component) != nullptr
        || dynamic_cast<juce::Slider*> (&component) != nullptr)
        return juce::MouseCursor::PointingHandCursor;

    return LookAndFeel_V4::getMouseCursorFor (component);
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto& p = palette();
    const auto primary = isPrimary (button);
    auto face = primary ? p.text : p.surface;

    if (down)
        face = face.darker (0.15f);
    else if (highlighted)
        face = primary ? face.darker (0.08f) : p.surfaceHover;

    // Inset by one pixel so the outline, which is centred on this edge, is not cut off by the
    // component's bounds.
    const auto r = button.getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (face);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (primary ? p.text : p.edge);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 20 pixel button gets 11 pixel text; from about 27.3 pixels up the 15 pixel cap holds.
    return fonts.get (true, juce::jmin (0.55f * (float) buttonHeight, 15.0f), 0.0f);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // Has to use the same test as drawButtonBackground, or light text could land on a light face.
    g.setColour (isPrimary (button) ? palette().textOnLight : palette().text);
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (6, 2), juce::Justification::centred, 1);
}

//==============================================================================
void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto& p = palette();
    const auto bounds = alert.getLocalBounds().toFloat();

    // An alert still marked opaque (one given this look and feel after its buttons) promises every
    // pixel: its corners are filled rather than left to whatever the window held before.
    if (alert.isOpaque())
        g.fillAll (p.background);

    g.setColour (p.background);
    g.fillRoundedRectangle (bounds, 10.0f);
    g.setColour (p.outline);
    // The half-pixel shift puts the one-pixel stroke on whole pixels inside the bounds, and jmax
    // keeps a tiny alert from giving a negative size.
    g.drawRoundedRectangle (bounds.translated (0.5f, 0.5f).withSize (juce::jmax (0.0f, bounds.getWidth() - 1.0f), juce::jmax (0.0f, bounds.getHeight() - 1.0f)), 10.0f, 1.0f);
    g.setColour (p.accent);
    g.fillRect (20, textArea.getY() - 6, 28, 2);

    textLayout.draw (g, textArea.toFloat());
}

int LookAndFeel::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar;
}

juce::Array<int> LookAndFeel::getWidthsForTextButtons (juce::AlertWindow& alert, const juce::Array<juce::TextButton*>& buttons)
{
    // The framework makes every top-level window opaque, but the box leaves its rounded corners
    // unpainted. Adding a button is the first time this look and feel meets the alert before it is
    // shown, so the window is made see-through there, before it reaches the desktop, where the
    // desktop can show what lies behind it; elsewhere it stays opaque and the box fills its corners.
    if (seeThroughWindows != nullptr && seeThroughWindows())
        alert.setOpaque (false);
    return juce::LookAndFeel_V4::getWidthsForTextButtons (alert, buttons);
}

juce::Font LookAndFeel::getAlertWindowTitleFont() { return fonts.get (true, 17.0f, 0.0f); }
juce::Font LookAndFeel::getAlertWindowMessageFont() { return fonts.get (false, 15.0f, 0.0f); }
juce::Font LookAndFeel::getAlertWindowFont() { return fonts.get (false, 14.0f, 0.0f); }

//==============================================================================
void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (palette().surface);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true counts child components too, so the accent also shows when a child of the
    // editor has the focus.
    g.setColour (editor.hasKeyboardFocus (true) ? palette().accent : palette().outline);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 5.0f, 1.2f);
}

//==============================================================================
void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (palette().background);
    g.setColour (palette().outline);
    g.drawRect (0, 0, width, height, 1);
}

// Splits the row from left to right into a tick column, the text and, for a submenu, an arrow
// column. The icon and custom text colour are ignored. With scale 1, no submenu and an area 200
// wide, r is 194, the text column 172 and the text 168 wide, starting 27 from the left edge.
void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable*, const juce::Colour*)
{
    const auto& p = palette();
    const auto s = scale;
    const auto a = area.toFloat();

    if (isSeparator)
    {
        g.setColour (p.separator);
        g.fillRect (juce::Rectangle<float> (a.getX() + 10.0f * s, a.getY() + (a.getHeight() - 1.0f) / 2.0f, juce::jmax (0.0f, a.getWidth() - 20.0f * s), 1.0f));
        return;
    }

    const juce::Rectangle<float> r (a.getX() + 3.0f * s, a.getY() + 1.0f, juce::jmax (0.0f, a.getWidth() - 6.0f * s), juce::jmax (0.0f, a.getHeight() - 2.0f));
    const auto lit = isActive && isHighlighted;

    if (lit)
    {
        g.setColour (p.text);
        g.fillRoundedRectangle (r, 4.0f * s);
    }

    const auto ink = isActive ? (isHighlighted ? p.textOnLight : p.text) : p.textDim.withAlpha (0.55f);

    auto textColumn = r;
    // Cut off even without a tick, so ticked and unticked items line up. removeFromLeft shrinks
    // textColumn itself, so the arrow and text below see only what is left.
    const auto tickColumn = textColumn.removeFromLeft (juce::jmin (r.getWidth(), 22.0f * s));

    if (isTicked)
    {
        g.setColour (lit ? p.textOnLight : p.accent);
        const auto d = 7.0f * s;
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre ({ tickColumn.getCentreX(), r.getCentreY() }));
    }

    if (hasSubMenu)
    {
        // Taken out before any text is drawn, so neither the label nor the shortcut runs under the
        // arrow.
        const auto arrowColumn = textColumn.removeFromRight (juce::jmin (textColumn.getWidth(), 24.0f * s));
        const auto cx = arrowColumn.getX() + juce::jmax (arrowColumn.getWidth() - 6.0f * s, 0.0f) / 2.0f;
        const auto cy = r.getCentreY();

        juce::Path arrow;
        arrow.startNewSubPath (cx - 2.5f * s, cy - 4.5f * s);
        arrow.lineTo (cx + 2.5f * s, cy);
        arrow.lineTo (cx - 2.5f * s, cy + 4.5f * s);
        g.setColour (ink);
        g.strokePath (arrow, juce::PathStrokeType (1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (ink);
    g.setFont (fonts.get (isTicked, 15.0f * s, 0.0f));
    const auto textWidth = juce::jmax (juce::jmax (textColumn.getWidth() - 2.0f * s, 0.0f) - 2.0f * s, 0.0f);
    g.drawFittedText (text,
        juce::Rectangle<int> (juce::roundToInt (textColumn.getX() + 2.0f * s), juce::roundToInt (r.getY()), juce::roundToInt (textWidth), juce::roundToInt (r.getHeight())),
        juce::Justification::centredLeft,
        1,
        0.9f);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (ink.withAlpha (0.7f));
        g.setFont (fonts.get (false, 13.0f * s, 0.0f));
        g.drawText (shortcutKeyText,
            juce::Rectangle<float> (textColumn.getX() + 6.0f * s, r.getY(), juce::jmax (0.0f, textColumn.getWidth() - 12.0f * s), r.getHeight()),
            juce::Justification::centredRight,
            true);
    }
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    const auto s = scale;
    const auto a = area.toFloat();
    // A header measured at scale 1 arrives 24 high (16 plus half); taking off 6 above and 2 below
    // leaves 16 for the text.
    const auto height = juce::jmax (juce::jmax (a.getHeight() - 6.0f * s, 0.0f) - 2.0f * s, 0.0f);

    g.setColour (palette().textDim);
    g.setFont (fonts.get (true, 11.5f * s, 0.12f));
    g.drawFittedText (sectionName.toUpperCase(),
        juce::Rectangle<int> (juce::roundToInt (a.getX() + 21.0f * s), juce::roundToInt (a.getY() + 6.0f * s), juce::roundToInt (juce::jmax (a.getWidth() - 21.0f * s, 0.0f)), juce::roundToInt (height)),
        juce::Justification::centredLeft,
        1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return fonts.get (false, 15.0f * scale, 0.0f);
}

void LookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    g.fillAll (palette().background);

    const auto cx = (float) width / 2.0f, cy = (float) height / 2.0f;
    // The tip and base swap sides of the centre, so one triangle serves both directions.
    const auto tip = isScrollUpArrow ? cy - 2.5f : cy + 2.5f;
    const auto base = isScrollUpArrow ? cy + 2.5f : cy - 2.5f;

    juce::Path triangle;
    triangle.addTriangle (cx - 5.0f, base, cx + 5.0f, base, cx, tip);
    g.setColour (palette().textDim);
    g.fillPath (triangle);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardItemHeight, int& idealWidth, int& idealHeight)
{
    const auto s = scale;

    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = juce::roundToInt (9.0f * s);
    }
    else if (standardItemHeight < 0)
    {
        // The framework asks this way for a section header, then adds half the height and a quarter of the width.
        idealHeight = juce::roundToInt (16.0f * s);
        // The 0.8 cancels the added quarter: 0.8 * 1.25 = 1, so the final width is 30 plus the
        // text at scale 1. The header text starts at 21, which leaves 9 spare. It is measured in
        // capitals because it is drawn that way.
        idealWidth = juce::roundToInt (0.8f * (30.0f * s + fonts.get (true, 11.5f * s, 0.12f).getStringWidthFloat (text.toUpperCase())));
    }
    else
    {
        // Measured in bold so that ticking an item never makes its text too wide for the menu.
        idealHeight = juce::roundToInt (28.0f * s);
        // At scale 1 the columns and margins of drawPopupMenuItem take 56 of the 70: 3 + 22 + 2 on
        // the left and 2 + 24 + 3 on the right, which leaves 14 spare.
        idealWidth = juce::roundToInt (70.0f * s + fonts.get (true, 15.0f * s, 0.0f).getStringWidthFloat (text));
    }
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return juce::roundToInt (6.0f * scale);
}

//==============================================================================
juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();

    // The default name means no typeface was picked for the label, so a font from this class is
    // used with the label's weight and height; a label with a named typeface keeps its font.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return fonts.get (font.isBold(), font.getHeight(), 0.0f);

    return font;
}

//==============================================================================
juce::TextLayout LookAndFeel::tooltipLayout (const juce::String& text) const
{
    const auto& p = palette();
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.setWordWrap (juce::AttributedString::byWord);
    s.setLineSpacing (0.0f);

    // Without a newline the whole text counts as the title and the body is empty.
    s.append (text.upToFirstOccurrenceOf ("\n", false, false), fonts.get (true, 14.0f, 0.0f), p.text);

    // Keeps the newline at the start of the body, which is what moves it to its own line: "A\nB"
    // gives "A" and "\nB".
    const auto body = text.fromFirstOccurrenceOf ("\n", true, false);
    if (body.isNotEmpty())
        s.append (body, fonts.get (false, 13.5f, 0.0f), p.textDim);

    juce::TextLayout layout;
    layout.createLayout (s, 320.0f);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos, juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (text);
    // The 24 and 16 are twice the 12 and 8 pixel insets that drawTooltip draws with; change them
    // together or the text no longer fits its box evenly.
    auto w = (int) std::ceil (layout.getWidth()) + 24;
    auto h = (int) std::ceil (layout.getHeight()) + 16;

    // The tip goes to the side with more room. In a parent from 0 to 1000, a 200 wide tip for x
    // 900 starts at 900 - 212 = 688 and ends 12 short of the pointer.
    auto x = screenPos.x <= parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x + 24 : screenPos.x - (w + 12);
    auto y = screenPos.y <= parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y + 6 : screenPos.y - (h + 6);

    // The size is limited before the position, so getRight() - w cannot fall left of the parent
    // and the whole tip fits inside.
    w = juce::jmin (w, parentArea.getWidth());
    h = juce::jmin (h, parentArea.getHeight());
    x = juce::jmax (parentArea.getX(), juce::jmin (x, parentArea.getRight() - w));
    y = juce::jmax (parentArea.getY(), juce::jmin (y, parentArea.getBottom() - h));

    return { x, y, w, h };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& p = palette();
    const auto w = (float) width, h = (float) height;

    g.setColour (p.background);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.0f, 1.0f);

    // Laid out afresh with the same function and wrap width as in getTooltipBounds, so the lines
    // break as they were measured.
    tooltipLayout (text).draw (g, { 12.0f, 8.0f, juce::jmax (0.0f, w - 24.0f), juce::jmax (0.0f, h - 16.0f) });
}
} // namespace tindra
