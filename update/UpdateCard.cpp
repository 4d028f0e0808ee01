/*
 * Draws the update card over the host and lays it out for the checker's current state. The checker
 * sets its state and calls `configure`, which picks the texts, hides the pieces without one and
 * then runs `resized`, as the layout depends on what is visible. While a download runs,
 * `refreshProgress` alone updates the bar and its line. Clicks and the Escape key go back to the
 * checker, which makes the next change of state.
 */
#include "UpdateCard.h"

#include <cmath>

namespace orvane::update
{
namespace
{
    juce::String ellipsis() { return juce::String::fromUTF8 ("\xe2\x80\xa6"); }

    // Decimal megabytes with one digit after the point: 52428800 gives "52.4".
    juce::String megabytes (juce::int64 bytes) { return juce::String ((double) bytes / 1000000.0, 1); }

    void setUpLabel (juce::Label& label, const juce::Font& font, juce::Justification justification)
    {
        label.setFont (font);
        label.setJustificationType (justification);
        // Text across the whole width, 2 pixels above and below: the room `resized` measures for.
        label.setBorderSize ({ 2, 0, 2, 0 });
        label.setInterceptsMouseClicks (false, false);
    }

    struct Texts
    {
        // An empty string means that `configure` hides the label or button it belongs to.
        juce::String title, body, primary, secondary;
    };
} // namespace

//==============================================================================
UpdateChecker::Overlay::Bar::Bar()
{
    addChildComponent (progressBar);
    setInterceptsMouseClicks (false, false);
}

void UpdateChecker::Overlay::Bar::paint (juce::Graphics& g)
{
    // Painting starts the timer, so it runs only for an indeterminate bar that is on screen;
    // `timerCallback` stops it again. A timer started when the value is set could run behind a
    // hidden card.
    if (value < 0.0 && isShowing() && ! isTimerRunning())
        startTimerHz (30);

    const auto text = value >= 0.0 ? juce::String (juce::roundToInt (value * 100.0)) + "%" : juce::String();
    getLookAndFeel().drawProgressBar (g, progressBar, getWidth(), getHeight(), value, text);
}

void UpdateChecker::Overlay::Bar::resized()
{
    progressBar.setBounds (getLocalBounds());
}

void UpdateChecker::Overlay::Bar::timerCallback()
{
    // The repaint below still runs after the stop, so the bar's last moving frame gives way to the
    // real value.
    if (value >= 0.0 || ! isShowing())
        stopTimer();

    repaint();
}

//==============================================================================
UpdateChecker::Overlay::Overlay (UpdateChecker& ownerToShow)
    : owner (ownerToShow)
{
    setUpLabel (title, juce::Font (19.0f, juce::Font::bold), juce::Justification::topLeft);
    setUpLabel (body, juce::Font (14.5f), juce::Justification::topLeft);
    setUpLabel (progressText, juce::Font (13.0f), juce::Justification::centredLeft);

    notesView.setMultiLine (true, true);
    notesView.setReadOnly (true);
    notesView.setScrollbarsShown (true);
    notesView.setCaretVisible (false);
    notesView.setFont (juce::Font (14.0f));

    primaryButton.setComponentID ("primary");
    secondaryButton.setComponentID ("secondary");

    for (auto* b : { &primaryButton, &secondaryButton })
    {
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b->setWantsKeyboardFocus (true);
    }

    // Nothing reaches the window underneath while the card shows.
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    primaryButton.onClick = [this]
    { owner.primaryClicked(); };
    secondaryButton.onClick = [this]
    { owner.dismiss(); };

    for (auto* c : std::initializer_list<juce::Component*> {
             &title, &body, &notesView, &bar, &progressText, &primaryButton, &secondaryButton })
        addChildComponent (c);
}

void UpdateChecker::Overlay::configure()
{
    const auto& release = owner.release;
    // Without a name in the release the sentences still read well: "There is no newer version of
    // this plug-in."
    const auto name = release.name.isNotEmpty() ? release.name : juce::String ("this plug-in");
    const auto v = release.version.toString();
    const auto& own = owner.version;
    const auto state = owner.state;

    Texts t;

    switch (state)
    {
        case checking:
            t = { "Checking for updates" + ellipsis(), "Asking the Orvane update server for the latest version.", {}, "Cancel" };
            break;
        case noUpdate:
            t = { "You're up to date (" + own + ")", "There is no newer version of " + name + ".", "OK", {} };
            break;
        case updateAvailable:
            t = { "Version " + v + " is available", "You have " + own + ". What's new:", "Download and install", "Later" };
            break;
        case downloading:
            t = { "Downloading " + name + " " + v + ellipsis(), "You can keep working while it downloads.", {}, "Cancel" };
            break;
        case verifying:
            t = { "Checking the download" + ellipsis(), "Making sure it is exactly the signed release.", {}, {} };
            break;
        case readyToInstall:
            t = { "Close your DAW to finish",
                "The installer opens next. Save your session and quit your DAW (and any other app using " + name
                    + ") before you click Install -- a plug-in that is in use cannot be replaced.",
                "Open the installer",
                "Later" };
            break;
        case installerOpened:
            t = { "The installer is open",
                "Save your work, close your DAW, then follow the installer's steps. " + name + " " + v
                    + " is ready the next time you open your DAW.",
                "OK",
                {} };
            break;
        // Whichever step failed stored both texts before it set this state.
        case problem:
            t = { owner.messageTitle, owner.messageBody, "Open download page", "Close" };
            break;
        default:
            break;
    }

    title.setText (t.title, juce::dontSendNotification);
    body.setText (t.body, juce::dontSendNotification);
    // Filled in whatever the state, though only `updateAvailable` shows the view; `false` sends no
    // change message.
    notesView.setText (release.notes.isNotEmpty() ? release.notes : juce::String ("(No release notes.)"), false);
    primaryButton.setButtonText (t.primary);
    secondaryButton.setButtonText (t.secondary);

    const auto showsBar = state == downloading || state == verifying;
    title.setVisible (t.title.isNotEmpty());
    body.setVisible (t.body.isNotEmpty());
    notesView.setVisible (state == updateAvailable);
    bar.setVisible (showsBar);
    progressText.setVisible (showsBar);
    primaryButton.setVisible (t.primary.isNotEmpty());
    secondaryButton.setVisible (t.secondary.isNotEmpty());

    refreshProgress();
    // Called directly because unchanged bounds would not trigger a layout, and only now are the
    // texts and visibility it measures in place.
    resized();
    repaint();

    // A component can take the focus only while it is on screen, so `showCard` makes the overlay
    // visible before calling this. Without a primary button the overlay takes the focus itself, so
    // that `keyPressed` still gets the keys.
    if (isShowing())
    {
        if (primaryButton.isVisible())
            primaryButton.grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
}

void UpdateChecker::Overlay::refreshProgress()
{
    juce::String text;

    if (owner.state == verifying)
    {
        bar.value = -1.0;
        text = "Checking size and checksum" + ellipsis();
    }
    else
    {
        bar.value = owner.progress;
        text = megabytes (owner.bytesDone) + " of " + megabytes (owner.installer.size) + " MB";
    }

    progressText.setText (text, juce::dontSendNotification);
    bar.repaint();
}

int UpdateChecker::Overlay::textHeight (juce::Label& label, int width)
{
    // A hidden label takes no room, and for the body `resized` then leaves out the gap as well.
    if (! label.isVisible())
        return 0;

    // Measured in the font the look and feel draws the label with, so the text always has its room.
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (label.getText(), label.getLookAndFeel().getLabelFont (label));

    juce::TextLayout layout;
    layout.createLayout (s, (float) width);
    // Rounded up so that a fraction of a pixel does not cut the last line; the 4 is the label's
    // border, 2 above and 2 below.
    return (int) std::ceil (layout.getHeight()) + 4;
}

void UpdateChecker::Overlay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The card is at most 460 wide and keeps 16 free on either side in a narrow window. The text
    // gets 44 less, twice the inner margin of 22: 492 - 76 = 416.
    const auto cardWidth = juce::jmin (w, 492) - 32;
    const auto contentWidth = juce::jmax (0, juce::jmin (w, 492) - 76);

    const auto t = textHeight (title, contentWidth);
    const auto b = textHeight (body, contentWidth);
    const auto anyButton = primaryButton.isVisible() || secondaryButton.isVisible();
    const auto showsBar = bar.isVisible();

    // The card's height without the notes. The 54 is a 34-pixel button row with 20 above it, 56 is
    // the bar's 14 + 18 + 6 + 18, and 44 is the inner margin twice. A change to the placing steps
    // below has to be made here too.
    const auto base = t + (b > 0 ? b + 8 : 0) + (anyButton ? 54 : 0) + (showsBar ? 56 : 0) + 44;
    const auto available = h - 32;

    auto n = 0;
    if (notesView.isVisible())
    {
        const auto room = available - base;
        // The notes get the room that is left, less a gap of 10, but stay between 48 and 140 high.
        // With 414 left they get 150 - 10 = 140, with 100 left they get 90, and below 58 they stay
        // at 48.
        n = room >= 58 ? juce::jmin (room, 150) - 10 : 48;
    }

    const auto cardHeight = juce::jmin (base + (n > 0 ? n + 10 : 0), available);
    card = { w / 2 - cardWidth / 2, h / 2 - cardHeight / 2, cardWidth, cardHeight };

    const auto inner = card.reduced (22);
    auto area = inner;

    title.setBounds (area.removeFromTop (t));

    if (b > 0)
    {
        area.removeFromTop (8);
        body.setBounds (area.removeFromTop (b));
    }

    if (n > 0)
    {
        area.removeFromTop (10);
        notesView.setBounds (area.removeFromTop (n));
    }

    if (showsBar)
    {
        area.removeFromTop (14);
        bar.setBounds (area.removeFromTop (18));
        area.removeFromTop (6);
        progressText.setBounds (area.removeFromTop (18));
    }

    if (anyButton)
    {
        // Measured up from the card's bottom, not from what is left of `area`, so the buttons keep
        // their place when a low window cuts the card's height.
        auto row = inner.withTop (juce::jmax (inner.getY(), inner.getBottom() - 34));
        // At least 96 wide, but no wider than the rest of the row. `row` is held by reference, so
        // the second button is measured against what the first one left.
        const auto widthOf = [&row] (juce::TextButton& button)
        { return juce::jmin (juce::jmax (button.getBestWidthForHeight (34) + 24, 96), row.getWidth()); };

        if (primaryButton.isVisible())
            primaryButton.setBounds (row.removeFromRight (widthOf (primaryButton)));

        row.removeFromRight (juce::jmin (10, row.getWidth()));

        if (secondaryButton.isVisible())
            secondaryButton.setBounds (row.removeFromRight (widthOf (secondaryButton)));
    }
}

void UpdateChecker::Overlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto fill = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (fill);
    g.fillRoundedRectangle (card.toFloat(), 10.0f);

    g.setColour (fill.contrasting (0.18f));
    // The line is one pixel wide and centred on its path, so the path runs half a pixel inside: a
    // card 460 wide gets an outline 459 wide.
    g.drawRoundedRectangle (card.toFloat().translated (0.5f, 0.5f).withSize (juce::jmax (0.0f, (float) card.getWidth() - 1.0f), juce::jmax (0.0f, (float) card.getHeight() - 1.0f)),
        10.0f,
        1.0f);
}

bool UpdateChecker::Overlay::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        // While the download is checked there is nothing to cancel: the card ends when the check does.
        if (secondaryButton.isVisible() || owner.state != verifying)
            owner.dismiss();
    }

    // Every key stops here, so none reaches the window's shortcuts underneath.
    return true;
}

// The framework hands unused wheel and pinch gestures to the parent; the window underneath gets none.
void UpdateChecker::Overlay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void UpdateChecker::Overlay::mouseMagnify (const juce::MouseEvent&, float) {}
} // namespace orvane::update
