/*
 * Shows the embedded third-party notices in a dimmed layer over its parent. Opening builds the
 * text panel and Close button, lays them out and takes the keyboard focus. The Close button,
 * Escape and a click outside the panel all lead to the same dismissal, which hides the layer at
 * once and frees both children from a later message. Painting, layout and the click test derive
 * the panel from the current bounds through one function, so they agree on where it is.
 */
#include "NoticesOverlay.h"

#include <KestNoticesData.h>

namespace kestnotices
{
Overlay::Overlay()
{
    setWantsKeyboardFocus (true);
    // While shown, nothing under the overlay may be clicked.
    setInterceptsMouseClicks (true, true);
}

Overlay::~Overlay()
{
    closeButton.reset();
    textPanel.reset();
}

juce::Rectangle<int> Overlay::panelFor (juce::Rectangle<int> bounds)
{
    // The limits include 20 pixels of margin on each side: bounds of 960 x 600 at the origin give
    // cw 760 and ch 600, so a 720 x 560 panel at (120, 20). Bounds below the minimum make the
    // panel spill over both sides evenly: a width of 100 gives x = -50 and a panel width of 200.
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    const auto cw = juce::jlimit (240, 760, w), ch = juce::jlimit (200, 600, h);
    return { bounds.getX() + (w - cw + 40) / 2, bounds.getY() + (h - ch + 40) / 2, cw - 40, ch - 40 };
}

juce::Rectangle<int> Overlay::titleFor (juce::Rectangle<int> panel)
{
    return { panel.getX() + 16, panel.getY(), panel.getWidth() - 32, 40 };
}

juce::Rectangle<int> Overlay::textFor (juce::Rectangle<int> panel)
{
    return { panel.getX() + 16, panel.getY() + 44, panel.getWidth() - 32, panel.getHeight() - 100 };
}

juce::Rectangle<int> Overlay::closeFor (juce::Rectangle<int> panel)
{
    return { panel.getRight() - 112, panel.getBottom() - 46, 96, 28 };
}

juce::String Overlay::noticesText()
{
    for (int i = 0; i < KestNoticesData::namedResourceListSize; ++i)
    {
        // The resource names are C++ identifiers, so the file is found by its original name; both
        // arrays share the index.
        if (juce::String (KestNoticesData::originalFilenames[i]) == "THIRD-PARTY-NOTICES.txt")
        {
            int size = 0;
            if (auto* data = KestNoticesData::getNamedResource (KestNoticesData::namedResourceList[i], size))
                return juce::String::fromUTF8 (data, size);
        }
    }

    return {};
}

void Overlay::open()
{
    if (textPanel == nullptr)
    {
        textPanel = std::make_unique<juce::TextEditor>();
        textPanel->setMultiLine (true, false);
        textPanel->setReadOnly (true);
        textPanel->setCaretVisible (false);
        textPanel->setScrollbarsShown (true);
        textPanel->setColour (juce::TextEditor::backgroundColourId, textBackground);
        textPanel->setColour (juce::TextEditor::textColourId, textColour);
        textPanel->setColour (juce::TextEditor::outlineColourId, textColour.withAlpha (0.2f));
        textPanel->setColour (juce::TextEditor::focusedOutlineColourId, textColour.withAlpha (0.2f));
        textPanel->setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
        // The font is set before this because it applies to text added afterwards.
        textPanel->setText (noticesText(), false);
        textPanel->moveCaretToTop (false);
        addAndMakeVisible (*textPanel);

        closeButton = std::make_unique<juce::TextButton> ("Close");
        closeButton->setColour (juce::TextButton::buttonColourId, buttonColour);
        closeButton->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        closeButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        closeButton->onClick = [this]
        { dismiss(); };
        addAndMakeVisible (*closeButton);
    }

    // Called directly because showing the overlay does not lay it out: with unchanged bounds,
    // newly built children would stay at zero size.
    resized();
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
}

void Overlay::dismiss()
{
    setVisible (false);

    // Freed later: the Close button's own click may be what called this.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Overlay> (this)]
        {
            // The overlay may have been deleted or opened again before this runs; a reopened one
            // still uses these children.
            if (safe != nullptr && ! safe->isVisible())
            {
                safe->textPanel.reset();
                safe->closeButton.reset();
            } });
}

void Overlay::reclaimFocus()
{
    // Focus in a child, such as the text panel, counts as the overlay's own and stays there.
    if (! isShowing() || hasKeyboardFocus (true))
        return;

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && covers (*focused))
        grabKeyboardFocus();
}

bool Overlay::covers (const juce::Component& c) const
{
    // Climbs from c to the owner's direct child that holds it, then compares z-order: child 2 lies
    // under an overlay at index 5. The overlay's own children give equal indices, and a component
    // in another window does not reach the owner, so both give false.
    auto* owner = getParentComponent();
    if (owner == nullptr)
        return false;
    if (&c == owner)
        return true;

    // Something in front of the overlay (a card opened over it) keeps its focus.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (p->getParentComponent() == owner)
            return owner->getIndexOfChildComponent (p) < owner->getIndexOfChildComponent (this);

    return false;
}

void Overlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto panel = panelFor (getLocalBounds());
    g.setColour (panelColour);
    g.fillRoundedRectangle (panel.toFloat(), 8.0f);

    g.setColour (textColour);
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::bold));
    g.drawText ("Third-party notices", titleFor (panel), juce::Justification::centredLeft, true);
}

void Overlay::resized()
{
    // A resize can arrive while the overlay is closed and has no children.
    if (textPanel == nullptr || closeButton == nullptr)
        return;

    const auto panel = panelFor (getLocalBounds());
    textPanel->setBounds (textFor (panel));
    closeButton->setBounds (closeFor (panel));
}

void Overlay::mouseDown (const juce::MouseEvent& e)
{
    if (! panelFor (getLocalBounds()).contains (e.getPosition()))
        dismiss();
}

bool Overlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }

    return false;
}

void addMenuItem (juce::PopupMenu& menu, Overlay& overlay)
{
    juce::PopupMenu::Item item (juce::String::fromUTF8 ("Third-party notices\xe2\x80\xa6"));
    item.setEnabled (true).setTicked (false).setAction ([safe = juce::Component::SafePointer<Overlay> (&overlay)]
        {
            if (safe != nullptr)
                safe->open(); });
    menu.addItem (std::move (item));
}
} // namespace kestnotices
