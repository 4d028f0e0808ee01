/*
 * Puts the update card into its states by hand and reads back what it shows: texts, layout,
 * keyboard focus, animation and, in the last suite, pixels. The fixture's helper writes a release,
 * sizes, progress and a message into the checker and then shows a state by its number, so no check
 * or download has to run first. The tests work in the fixture's host window, and several of them
 * resize it or put it on the desktop. The layout figures assume that it starts 960 wide, which is
 * why the card's centre is expected at 480.
 */
#include "CheckerFixture.h"

#include <gtest/gtest.h>

using namespace orvane::update;

namespace
{
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");

/** Something recognisable under the card, so the dimming shows in screenshots. */
class Backdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        // Linear from corner to corner, so the four points the screenshot test samples around the
        // card differ in colour; a layer that painted one flat colour could not match all of them.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a4d69), 0, 0, juce::Colour (0xffd9a441), (float) getWidth(), (float) getHeight(), false));
        g.fillAll();
        g.setColour (juce::Colours::white);
        g.setFont (40.0f);
        g.drawText ("THE WINDOW UNDERNEATH", getLocalBounds(), juce::Justification::centredTop);
    }
};

juce::File screenshotFolder()
{
    // Beside the folder that holds the test program: /build/tests/program gives
    // /build/screenshots. Whether the folder could be made is not checked here; the screenshot
    // test asserts that its file opened.
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory().getChildFile ("screenshots");
    folder.createDirectory();
    return folder;
}
} // namespace

// The checker is filled through Access, not through its jobs, so a test can go to a state without
// passing through those before it.
class UpdateCard : public CheckerFixture
{
protected:
    /** Shows the card in `state` with a named release 1.1.0 of 45.6 MB, 12.3 MB of it downloaded. */
    void putIn (int state, const juce::String& name = "Tavrin Keelmark", const juce::String& notes = "Faster meters.")
    {
        if (checker == nullptr)
            makeChecker();

        auto& r = Access::release (*checker);
        r.name = name;
        r.notes = notes;
        r.version = *Version::parse ("1.1.0");
        Access::installer (*checker).size = 45600000;
        // Bytes done and the same as a fraction, about 0.27. The card counts a MB as 1,000,000
        // bytes, which gives its line "12.3 of 45.6 MB".
        Access::progress (*checker, 12300000, 12300000.0 / 45600000.0);
        Access::message (*checker, "The download didn't finish", "The update could not be downloaded (cancelled).");
        Access::show (*checker, state);
    }

    // The content area, 22 in from the card's edges: 416 wide in a card of 460. Worked out anew at
    // each call, since the tests resize the window and the card with it.
    juce::Rectangle<int> inner() { return card().getCardBounds().reduced (22); }
};

TEST_F (UpdateCard, EachStateShowsItsTextsAndPieces)
{
    struct Case
    {
        int state;
        // An empty button text stands for a button that is hidden, and its text must be empty as
        // well.
        juce::String title, body, primary, secondary;
        bool notes, bar;
    };

    const std::vector<Case> cases {
        { 1, "Checking for updates" + ellipsis, "Asking the Orvane update server for the latest version.", {}, "Cancel", false, false },
        { 2, "You're up to date (1.0.0)", "There is no newer version of Tavrin Keelmark.", "OK", {}, false, false },
        { 3, "Version 1.1.0 is available", "You have 1.0.0. What's new:", "Download and install", "Later", true, false },
        { 4, "Downloading Tavrin Keelmark 1.1.0" + ellipsis, "You can keep working while it downloads.", {}, "Cancel", false, true },
        { 5, "Checking the download" + ellipsis, "Making sure it is exactly the signed release.", {}, {}, false, true },
        { 6,
            "Close your DAW to finish",
            "The installer opens next. Save your session and quit your DAW (and any other app using Tavrin Keelmark) "
            "before you click Install -- a plug-in that is in use cannot be replaced.",
            "Open the installer",
            "Later",
            false,
            false },
        { 7,
            "The installer is open",
            "Save your work, close your DAW, then follow the installer's steps. Tavrin Keelmark 1.1.0 is ready the next "
            "time you open your DAW.",
            "OK",
            {},
            false,
            false },
        { 8, "The download didn't finish", "The update could not be downloaded (cancelled).", "Open download page", "Close", false, false },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.state);
        putIn (k.state);
        auto& o = card();
        EXPECT_EQ (o.getParentComponent(), &host);
        EXPECT_TRUE (o.isVisible());
        EXPECT_EQ (o.getBounds(), host.getLocalBounds());
        EXPECT_EQ (o.title.getText(), k.title);
        EXPECT_EQ (o.body.getText(), k.body);
        EXPECT_EQ (o.primaryButton.getButtonText(), k.primary);
        EXPECT_EQ (o.secondaryButton.getButtonText(), k.secondary);
        // Asserted, not just expected: the layout checks below pick their pieces from the table,
        // so they need the same pieces to be on the card.
        ASSERT_EQ (o.primaryButton.isVisible(), k.primary.isNotEmpty());
        ASSERT_EQ (o.secondaryButton.isVisible(), k.secondary.isNotEmpty());
        ASSERT_EQ (o.notesView.isVisible(), k.notes);
        ASSERT_EQ (o.bar.isVisible(), k.bar);
        ASSERT_EQ (o.progressText.isVisible(), k.bar);

        // The pieces shown stack from the top of the card's inner area across its width, each at its
        // gap below the one before (the bar and its line 18 high); the buttons sit on its bottom.
        struct Piece
        {
            const char* name;
            juce::Component* component;
            int gap, height;
        };

        // Title, body and notes are compared with their own height, so for them the check is of
        // place and width. The 18 of the bar and its line is a fixed demand.
        std::vector<Piece> stack { { "title", &o.title, 0, o.title.getHeight() }, { "body", &o.body, 8, o.body.getHeight() } };
        if (k.notes)
            stack.push_back ({ "notes", &o.notesView, 10, o.notesView.getHeight() });
        if (k.bar)
            stack.insert (stack.end(), { { "bar", &o.bar, 14, 18 }, { "progress line", &o.progressText, 6, 18 } });

        // The bottom edge of the piece before. With a title from 100 to 130, the body must start
        // at 138. It is read from the component itself, so one misplaced piece does not make those
        // below it fail too.
        auto top = inner().getY();
        for (const auto& p : stack)
        {
            SCOPED_TRACE (p.name);
            EXPECT_EQ (p.component->getBounds(), inner().withTop (top + p.gap).withHeight (p.height));
            top = p.component->getBottom();
        }

        std::vector<juce::Button*> buttons;
        if (k.primary.isNotEmpty())
            buttons.push_back (&o.primaryButton);
        if (k.secondary.isNotEmpty())
            buttons.push_back (&o.secondaryButton);

        for (auto* b : buttons)
        {
            EXPECT_EQ (b->getBottom(), inner().getBottom());
            EXPECT_EQ (b->getHeight(), 34);
            EXPECT_GE (b->getWidth(), 96);
        }
    }

    putIn (0);
    EXPECT_FALSE (card().isVisible());
}

TEST_F (UpdateCard, TheButtonRowKeepsItsGapAndTheCardItsWidth)
{
    putIn (1);
    const auto c = card().getCardBounds();
    EXPECT_EQ (c.getWidth(), 460);
    EXPECT_EQ (c.getCentreX(), 480);
    // The card runs from 250 to 710 and its inner area to 688, so Cancel ends at 678. The 10 of
    // the gap is kept free even though no primary button stands to its right.
    EXPECT_EQ (card().secondaryButton.getRight(), inner().getRight() - 10);

    putIn (3);
    EXPECT_EQ (card().primaryButton.getRight(), inner().getRight());
    EXPECT_EQ (card().secondaryButton.getRight(), card().primaryButton.getX() - 10);

    // A window narrower than the card's margins leaves no room for content.
    host.setSize (60, 600);
    // 60 less the 32 of the margins. Taking 22 from both sides of 28 would give -16, so the
    // content's width has to stop at 0.
    EXPECT_EQ (card().getCardBounds().getWidth(), 28);
    EXPECT_EQ (card().title.getWidth(), 0);
}

TEST_F (UpdateCard, NotesTakeTheRoomThereIsWithinBounds)
{
    host.setSize (960, 1200);
    putIn (3);
    EXPECT_EQ (card().notesView.getHeight(), 140);

    // Too low for the notes' least height: they keep 48 and the card is cut to the window.
    host.setSize (960, 240);
    putIn (3);
    EXPECT_EQ (card().getCardBounds().getHeight(), 240 - 32);
    EXPECT_EQ (card().primaryButton.getBottom(), inner().getBottom());
    EXPECT_LE (card().notesView.getBottom(), inner().getBottom());

    // So low that even the texts do not fit: the button row still takes the bottom.
    host.setSize (960, 100);
    putIn (8);
    // 100 less 32 is 68, and the 22 at top and bottom leave 24 inside, less than a button's usual
    // 34. That is why the height below is tested as a limit, not as an exact value.
    EXPECT_EQ (card().getCardBounds().getHeight(), 68);
    EXPECT_EQ (card().secondaryButton.getBottom(), inner().getBottom());
    EXPECT_LE (card().secondaryButton.getHeight(), 34);
}

TEST_F (UpdateCard, UnnamedReleasesEmptyNotesAndTheProgressLine)
{
    putIn (4, {}, {});
    EXPECT_EQ (card().title.getText(), "Downloading this plug-in 1.1.0" + ellipsis);
    EXPECT_EQ (card().progressText.getText(), "12.3 of 45.6 MB");
    EXPECT_NEAR (card().bar.value, 12.3 / 45.6, 1e-9);

    putIn (2, {}, {});
    EXPECT_EQ (card().body.getText(), "There is no newer version of this plug-in.");

    putIn (3, {}, {});
    EXPECT_EQ (card().notesView.getText(), "(No release notes.)");

    putIn (5);
    EXPECT_EQ (card().progressText.getText(), "Checking size and checksum" + ellipsis);
    // A negative value marks the indeterminate bar. The helper has just set a fraction of about
    // 0.27, which this state must not show.
    EXPECT_LT (card().bar.value, 0.0);

    // A download's first line before any progress arrives.
    Access::progress (*checker, 0, 0.0);
    Access::show (*checker, 4);
    EXPECT_EQ (card().progressText.getText(), "0.0 of 45.6 MB");
    EXPECT_EQ (card().bar.value, 0.0);
}

TEST_F (UpdateCard, EscapeAndTheSecondaryButtonDismissAndEveryKeyIsSwallowed)
{
    const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);

    for (auto state : { 1, 2, 3, 4, 6, 7, 8 })
    {
        SCOPED_TRACE (state);
        putIn (state);
        // True tells JUCE that the key is used up, so it is not passed on to the card's parents.
        EXPECT_TRUE (card().keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 'z')));
        EXPECT_EQ (checker->getState(), state);
        EXPECT_TRUE (card().keyPressed (escape));
        EXPECT_EQ (checker->getState(), Checker::hidden);
        EXPECT_FALSE (card().isVisible());
    }

    // While the download is checked nothing can be cancelled.
    putIn (5);
    EXPECT_TRUE (card().keyPressed (escape));
    EXPECT_EQ (checker->getState(), Checker::verifying);

    for (auto state : { 3, 6, 8 })
    {
        SCOPED_TRACE (state);
        putIn (state);
        // triggerClick only posts the click, so the state changes once the message loop has run.
        card().secondaryButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this]
            { return checker->getState() == Checker::hidden; }));
    }
}

TEST_F (UpdateCard, ThePrimaryButtonTakesFocusWhenThereIsOne)
{
    // JUCE gives keyboard focus to a component only while it is showing in a native window.
    host.addToDesktop (0);
    host.setVisible (true);
    pump (50);

    for (auto state : { 1, 2, 3, 4, 5, 6, 7, 8 })
    {
        SCOPED_TRACE (state);
        putIn (state);
        const auto primary = state == 2 || state == 3 || state == 6 || state == 7 || state == 8;
        EXPECT_EQ (card().primaryButton.hasKeyboardFocus (false), primary);
        // Without a primary button the card itself takes the focus, so Escape still reaches its
        // keyPressed.
        EXPECT_EQ (card().hasKeyboardFocus (false), ! primary);
    }

    checker.reset();
    host.removeFromDesktop();
}

TEST_F (UpdateCard, TheCardFollowsTheWindowsSize)
{
    putIn (3);
    host.setSize (1440, 900);
    EXPECT_EQ (card().getBounds(), host.getLocalBounds());
    EXPECT_EQ (card().getCardBounds().getCentre(), juce::Point<int> (720, 450));

    const auto before = card().getBounds();
    // A child's bounds are relative to its parent, so moving the window must leave them alone.
    host.setTopLeftPosition (40, 30);
    EXPECT_EQ (card().getBounds(), before);
}

TEST_F (UpdateCard, TheIndeterminateBarAnimatesOnlyWhileShown)
{
    host.addToDesktop (0);
    host.setVisible (true);

    putIn (5);
    auto image = host.createComponentSnapshot (host.getLocalBounds());
    juce::ignoreUnused (image);
    pump (50);
    EXPECT_TRUE (card().bar.isAnimating());

    putIn (4);
    // The animation may run on for a moment after the state has changed, so its end is waited for.
    card().bar.repaint();
    ASSERT_TRUE (pumpUntil ([this]
        { return ! card().bar.isAnimating(); }));

    checker.reset();
    host.removeFromDesktop();
}

/** Suites whose names end in Screenshots save pictures to look at and run in the plain build only:
    drawing every state at two scales costs about half a minute under ThreadSanitizer. */
using UpdateCardScreenshots = UpdateCard;

TEST_F (UpdateCardScreenshots, TheCardDimsTheWindowAndDrawsEachStateAtBothScales)
{
    Backdrop backdrop;
    backdrop.setBounds (host.getLocalBounds());
    // Added before the checker is made, since JUCE draws later children over earlier ones.
    host.addAndMakeVisible (backdrop);

    makeChecker();
    const auto fill = host.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    const auto close = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
               && std::abs (a.getBlue() - b.getBlue()) <= 2;
    };

    for (auto scale : { 1, 2 })
    {
        const auto snapshot = [&]
        { return host.createComponentSnapshot (host.getLocalBounds(), true, (float) scale); };
        // The pixel that covers the centre of design pixel (x, y).
        const auto at = [&] (const juce::Image& image, int x, int y)
        { return image.getPixelAt (x * scale + scale / 2, y * scale + scale / 2); };

        // The window without the card, taken at the same scale, is the measure for the dimming: a
        // channel of 200 here must come out near 90 under the layer.
        Access::show (*checker, Checker::hidden);
        const auto window = snapshot();

        for (auto state : { 1, 2, 3, 4, 5, 6, 7, 8 })
        {
            SCOPED_TRACE ("state " + juce::String (state) + " at " + juce::String (scale) + "x");
            putIn (state);
            const auto image = snapshot();
            ASSERT_EQ (image.getBounds(), host.getLocalBounds() * scale);

            // Around the card the window shows through, darkened by the layer's 55 % of black.
            for (const auto& p : { juce::Point<int> (4, 4), { 955, 300 }, { 4, 595 }, { 480, 595 } })
                EXPECT_PRED2 (close, at (image, p.x, p.y), at (window, p.x, p.y).interpolatedWith (juce::Colours::black, 0.55f))
                    << p.toString();

            // Between the card's edge and its content lies the card's own fill.
            const auto c = card().getCardBounds();
            // 11 is half of the 22 between edge and content, so no text or button lies under this
            // point.
            EXPECT_PRED2 (close, at (image, c.getX() + 11, c.getCentreY()), fill);


            const auto file = screenshotFolder().getChildFile ("update-card-state" + juce::String (state) + "@" + juce::String (scale) + "x.png");
            // FileOutputStream writes on at the end of a file that exists, so a picture from an
            // earlier run has to go first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }

        // The bar shows how much has come: 12.3 of 45.6 MB fill it up to between a fifth and two fifths.
        putIn (Checker::downloading);
        const auto image = snapshot();
        const auto b = card().bar.getBounds() + card().getPosition();
        const auto along = [&] (int percent)
        { return at (image, b.getX() + b.getWidth() * percent / 100, b.getCentreY()); };

        // The fill ends at about 27 %, so 5 and 20 lie inside it and 40 and 95 beyond. The last
        // check is what fails when the bar is one colour throughout.
        EXPECT_PRED2 (close, along (5), along (20));
        EXPECT_PRED2 (close, along (40), along (95));
        EXPECT_FALSE (close (along (20), along (40))) << along (20).toString() << " " << along (40).toString();
    }

    checker.reset();
}
