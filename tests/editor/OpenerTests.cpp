#include "EditorFixture.h"
#include "MainMenu.h"
#include "OpenAlerts.h"
#include "support/FakePrograms.h"

#include "BuildSettings.h"
#include "ExitWatch.h"
#include "PresetFile.h"

#include <functional>

namespace
{
/** A window on the desktop, as a host shows it, with a fake opener first on PATH. */
class OpenerFlow : public EditorFixture
{
protected:
    void TearDown() override
    {
        opener.release();
        EditorFixture::TearDown();
    }

    TindraEditor& openOnDesktop()
    {
        auto& e = open();
        hostWindow.setSize (e.getWidth(), e.getHeight());
        hostWindow.addAndMakeVisible (e);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
        return e;
    }

    /** What a user does to open something outside, what the alert is titled when that fails, and
        what its message ends with. */
    struct Case
    {
        const char* name;
        std::function<bool (TindraEditor&)> act;
        juce::String title;
        std::function<juce::String()> place;
    };

    static std::vector<Case> cases()
    {
        return {
            { "Help key",
                [] (TindraEditor& e)
                {
                    e.keyNamed ("Help")->triggerClick();
                    return true;
                },
                "The manual could not be opened",
                []
                { return "The manual is at " + orvane::settings::makerWebsite() + "/tavrin-keelmark-manual."; } },
            { "Open presets folder",
                [] (TindraEditor& e)
                { return chooseFromMainMenu (e, "Open presets folder"); },
                "The presets folder could not be opened",
                []
                { return "The presets are in " + DovaPresetFile::defaultFolder().getFullPathName() + "."; } },
        };
    }

    FakeOpener opener;
    juce::Component hostWindow;
};

TEST_F (OpenerFlow, TheClickReturnsAtOnceAndAFailingOpenerIsAnAlertWhenItEnds)
{
    auto& e = openOnDesktop();

    for (const auto& k : cases())
    {
        SCOPED_TRACE (k.name);
        opener.heldProgram ("xdg-open", 4);
        ASSERT_TRUE (k.act (e));

        // The loop runs again while the opener is still held: the click did not wait for it.
        ASSERT_TRUE (pumpUntil ([this]
            { return opener.isHeld(); },
            30000));
        EXPECT_TRUE (openAlerts().empty());

        opener.release();
        ASSERT_TRUE (pumpUntil ([]
            { return ! openAlerts().empty(); },
            30000));
        const auto alerts = openAlerts();
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0]->getName(), k.title);
        EXPECT_EQ (alertMessage (*alerts[0]), "xdg-open could not open it (it ended with exit code 4). " + k.place());
        closeAlerts (1);
    }
}

TEST_F (OpenerFlow, AWindowClosedBeforeTheOpenerFailsIsLeftAlone)
{
    for (const auto& k : cases())
    {
        SCOPED_TRACE (k.name);
        opener.heldProgram ("xdg-open", 4);
        ASSERT_TRUE (k.act (openOnDesktop()));
        ASSERT_TRUE (pumpUntil ([this]
            { return opener.isHeld(); },
            30000));

        // The host closes its window; the opener fails afterwards.
        editor.reset();
        opener.release();
        ASSERT_TRUE (pumpUntil ([]
            { return orvane::launcher::ExitWatch::numWatched() == 0; },
            30000));
        EXPECT_TRUE (openAlerts().empty());
        EXPECT_EQ (hostWindow.getNumChildComponents(), 0);
    }
}
} // namespace
