#include "EditorFixture.h"
#include "MenuIds.h"
#include "Screenshots.h"

#include <UpdateCard.h>

struct UpdateTag;

/** The window's update checker. */
template <>
struct TindraEditorAccess<UpdateTag>
{
    static orvane::update::UpdateChecker& checker (TindraEditor& e) { return e.updateChecker; }
};

namespace orvane::update
{
/** Puts the window's checker into a state without asking any server. */
struct UpdateCheckerTestAccess
{
    static void show (UpdateChecker& c, int state)
    {
        c.state = state;
        c.release.name = "Tavrin Keelmark";
        c.release.notes = "Faster meters.\nThe hit scope follows the reference's polarity.";
        c.release.version = *Version::parse ("1.1.0");
        c.messageTitle = "Version 1.1.0 is available";
        c.messageBody = "There is no installer for Linux in this update yet. Please get it from the download page.";
        c.showCard();
    }
};
} // namespace orvane::update

namespace
{
using Access = TindraEditorAccess<UpdateTag>;
using Checker = orvane::update::UpdateChecker;
using CardAccess = orvane::update::UpdateCheckerTestAccess;

using UpdateCardOverWindow = EditorFixture;

TEST_F (UpdateCardOverWindow, CheckForUpdatesBringsTheCardOverTheWindow)
{
    auto& e = open();
    auto& checker = Access::checker (e);
    EXPECT_EQ (checker.getCard(), nullptr);

    // A check under way, its card put away: the menu item only brings the card back, so no server is asked.
    CardAccess::show (checker, Checker::checking);
    checker.getCard()->setVisible (false);
    e.chooseMainItem (tindra::menuid::checkForUpdates);

    auto* card = checker.getCard();
    ASSERT_NE (card, nullptr);
    EXPECT_TRUE (card->isVisible());
    EXPECT_EQ (card->getParentComponent(), &e);
    // In front of everything but what always floats on top (the tooltips).
    for (auto* child : e.getChildren())
        if (child != card && ! child->isAlwaysOnTop())
            EXPECT_LT (e.getIndexOfChildComponent (child), e.getIndexOfChildComponent (card));
    EXPECT_EQ (card->getBounds(), e.getLocalBounds());
    EXPECT_EQ (card->title.getText(), "Checking for updates" + juce::String::fromUTF8 ("\xe2\x80\xa6"));
    EXPECT_FALSE (checker.hasJob());

    // The card keeps covering the window at every size; Escape puts it away.
    e.setScale (1.5f);
    EXPECT_EQ (card->getBounds(), e.getLocalBounds());
    EXPECT_TRUE (card->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (checker.getState(), Checker::hidden);
    EXPECT_FALSE (card->isVisible());
}

TEST_F (UpdateCardOverWindow, TheCardDrawsWithTheWindowsLook)
{
    auto& e = open();
    auto& checker = Access::checker (e);

    for (auto state : { Checker::updateAvailable, Checker::downloading, Checker::problem })
    {
        CardAccess::show (checker, state);
        auto* card = checker.getCard();
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (&card->getLookAndFeel(), &e.getLookAndFeel());

        // The card's fill is the window's background colour.
        const auto image = e.createComponentSnapshot (e.getLocalBounds());
        const auto inside = card->getCardBounds().getCentre().withY (card->getCardBounds().getY() + 4);
        EXPECT_EQ (image.getPixelAt (inside.x, inside.y), e.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

        saveScreenshots (e, "update-card-over-window-state" + juce::String (state));
    }

    e.setScale (0.75f);
    CardAccess::show (checker, Checker::updateAvailable);
    saveScreenshots (e, "update-card-over-window-state3-scale075");
}
} // namespace
