#include "DesktopWindows.h"
#include "EditorFixture.h"
#include "MainMenu.h"
#include "MenuIds.h"
#include "Screenshots.h"
#include "support/AudioBuffers.h"
#include "support/FakePrograms.h"
#include "support/PrivateCache.h"
#include "support/UpdateSite.h"

#include <UpdateCard.h>

#include <thread>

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
    {
        if (child != card && ! child->isAlwaysOnTop())
        {
            EXPECT_LT (e.getIndexOfChildComponent (child), e.getIndexOfChildComponent (card));
        }
    }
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

//==============================================================================
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");

/** Threads of this process that the update checker started, by the name it gives them. */
int updaterThreads()
{
    int count = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        count += task.getChildFile ("comm").loadFileAsString().trim() == "Orvane updater" ? 1 : 0;
    return count;
}

/** A window opened as a host opens it, on the desktop inside a window of the host's, whose update
    checker asks a loopback server signed with the test key. */
class UpdateWindowFlow : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        server = std::make_unique<LoopbackServer> ([this] (const juce::String& path)
            { return site.answer (path); });
        ASSERT_NE (server->port(), 0);
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        server.reset();
        pump (50);
    }

    TindraEditor& openOnDesktop()
    {
        editor = std::make_unique<TindraEditor> (*processor, UpdateSite::serviceOf (*server));
        hostWindow.setSize (editor->getWidth(), editor->getHeight());
        hostWindow.addAndMakeVisible (*editor);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        return *editor;
    }

    /** Runs the message loop one message at a time until the condition holds, so nothing queued after
        that message is handled yet. */
    template <typename Condition>
    static bool stepUntil (Condition condition, int limitMessages = 100000)
    {
        for (int i = 0; ! condition(); ++i)
        {
            if (i == limitMessages)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
        }
        return true;
    }

    /** Waits off the message loop (nothing posted gets handled) until the condition holds. */
    template <typename Condition>
    static bool waitOffTheLoop (Condition condition, int limitMilliseconds = 30000)
    {
        for (int waited = 0; ! condition(); waited += 5)
        {
            if (waited > limitMilliseconds)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return true;
    }

    FakeOpener opener;
    PrivateCache cache { home.folder.getChildFile ("cache") };
    UpdateSite site;
    std::unique_ptr<LoopbackServer> server;
    juce::Component hostWindow;
};

TEST_F (UpdateWindowFlow, ClosingTheWindowMidDownloadStopsTheJobAndNothingReachesTheClosedWindow)
{
    // Large enough that its first half spans several reads of the download.
    const auto bytes = LoopbackServer::pattern (1024 * 1024 + 123);
    site.publish (*server, "1.1.0", bytes);
    auto& e = openOnDesktop();
    auto& checker = Access::checker (e);

    ASSERT_TRUE (chooseFromMainMenu (e, "Check for updates" + ellipsis));
    ASSERT_TRUE (pumpUntil ([&]
        { return checker.getState() != Checker::checking && checker.getState() != Checker::hidden; }));
    ASSERT_EQ (checker.getState(), Checker::updateAvailable) << checker.getMessageBody();
    auto* card = checker.getCard();
    ASSERT_NE (card, nullptr);
    ASSERT_TRUE (card->isShowing());
    ASSERT_EQ (card->primaryButton.getButtonText(), "Download and install");

    // The server sends half the installer and then holds the connection open.
    site.stallInstallerHalfWay (bytes);
    card->primaryButton.triggerClick();
    ASSERT_TRUE (stepUntil ([&]
        { return checker.getState() == Checker::downloading; }));

    // From here the loop stands still: once the file holds more than the first read, the progress
    // of that read has been posted, and it waits in the queue while the window closes.
    const auto installer = [this]
    {
        const auto folders = cache.downloadFolders();
        return folders.size() == 1 ? folders[0].getChildFile ("Keelmark-1.1.0-linux-x64.tar.gz") : juce::File();
    };
    ASSERT_TRUE (waitOffTheLoop ([&]
        { return installer().getSize() > 65536; }));
    ASSERT_EQ (updaterThreads(), 1);
    saveScreenshots (hostWindow, "update-window-downloading");

    // The host closes its window: the editor goes first, while still inside it.
    editor.reset();

    EXPECT_EQ (hostWindow.getNumChildComponents(), 0);
    EXPECT_TRUE (cache.downloadFolders().isEmpty());
    EXPECT_TRUE (server->waitForHangUps (1)) << "the download was left to run out instead of being stopped";
    EXPECT_TRUE (pumpUntil ([]
        { return updaterThreads() == 0; }));

    // What the job posted before it stopped is handled now and must find neither checker nor window:
    // the job has ended, so all of it lies in the queue ahead of this marker.
    auto handled = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([handled]
        { *handled = true; });
    ASSERT_TRUE (pumpUntil ([&]
        { return *handled; }));
    EXPECT_EQ (hostWindow.getNumChildComponents(), 0);
    EXPECT_TRUE (cache.downloadFolders().isEmpty());

    // The processor goes on: a block of audio, then a second window opened and closed.
    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 512);
    testaudio::fillNoise (buffer, 7, 0.5f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_GT (processor->engine.meters.inPeak[0].load(), 0.0f);
    for (int c = 0; c < processor->getTotalNumOutputChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));

    auto& second = openOnDesktop();
    EXPECT_EQ (Access::checker (second).getState(), Checker::hidden);
    EXPECT_EQ (Access::checker (second).getCard(), nullptr);
    pump (100);
    editor.reset();
    pump (100);
    EXPECT_EQ (updaterThreads(), 0);
}

TEST_F (EditorFixture, TheOrdinaryWindowChecksAtThisBuildsOwnService)
{
    namespace settings = orvane::settings;
    const auto& service = Access::checker (open()).getService();

    EXPECT_EQ (service.listAddress, settings::updateListAddress());
    EXPECT_TRUE (service.listAddress.startsWith ("https://"));
    EXPECT_EQ (service.key, orvane::update::kUpdatePublicKey);
    EXPECT_EQ (service.platform, "linux-x64");
    EXPECT_EQ (service.website, settings::makerWebsite());
    EXPECT_FALSE (service.allowLocal);
}
} // namespace
