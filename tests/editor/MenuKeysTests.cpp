#include "ComponentSearch.h"
#include "ForeignWindow.h"
#include "RealInputFixture.h"
#include "Screenshots.h"
#include "support/LoopbackServer.h"
#include "support/UpdateSite.h"

#include "Parameters.h"

#include <UpdateCard.h>

#include <functional>

struct MenuKeysTag;

template <>
struct TindraEditorAccess<MenuKeysTag>
{
    static orvane::update::UpdateChecker& checker (TindraEditor& e) { return e.updateChecker; }
    static const juce::String& learnTarget (TindraEditor& e) { return e.learnTarget; }
};

namespace
{
using Access = TindraEditorAccess<MenuKeysTag>;
using Checker = orvane::update::UpdateChecker;
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");


/** The middle of the window's component of that name on the screen. */
std::function<juce::Point<int> (TindraEditor&)> middleOf (const char* name)
{
    return [name] (TindraEditor& e)
    {
        auto* c = componentNamed (e, name);
        return c != nullptr ? c->getScreenBounds().getCentre() : juce::Point<int>();
    };
}

/** The middle of a knob on the screen. */
std::function<juce::Point<int> (TindraEditor&)> knobMiddle (const char* id)
{
    return [id] (TindraEditor& e)
    { return e.knobFor (id)->getScreenBounds().getCentre(); };
}

/** Whether an alert window is on the desktop. */
bool anAlertShows()
{
    const auto windows = desktopWindows();
    return std::any_of (windows.begin(), windows.end(), [] (auto* w)
        { return dynamic_cast<juce::AlertWindow*> (w) != nullptr && w->isShowing(); });
}

/** The window on the desktop, its update checker asking a server that takes the request and never
    answers, so a check stays under way. */
class RealInputAfterMenu : public RealInputFixture
{
protected:
    void SetUp() override
    {
        RealInputFixture::SetUp();
        server = std::make_unique<LoopbackServer> ([] (const juce::String&)
            {
                LoopbackServer::Reply stalled;
                stalled.announcedLength = 4096;
                stalled.stall = true;
                return stalled; });
        ASSERT_NE (server->port(), 0);
    }

    void TearDown() override
    {
        RealInputFixture::TearDown();
        server.reset();
        pump (50);
    }

    /** A fresh window on the desktop at 1x, with no menu open, factory program 0 and no undo steps. */
    TindraEditor& openAfresh()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        hostWindow.removeFromDesktop();
        processor->setCurrentProgram (0);
        processor->undoHistory.clear();
        return openWindow();
    }

    /** Lets everything that closing a menu set going run: what its end posted, and what that posted. */
    void settle()
    {
        for (int round = 0; round < 2; ++round)
        {
            auto ran = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([ran]
                { *ran = true; });
            ASSERT_TRUE (pumpUntil ([ran]
                { return *ran; },
                30000));
        }
    }

    TindraEditor& openWindow()
    {
        editor = std::make_unique<TindraEditor> (*processor, UpdateSite::serviceOf (*server));
        // At 1x whatever size an earlier case left remembered.
        editor->setScale (1.0f);
        return showOnDesktop (*editor);
    }

    std::unique_ptr<LoopbackServer> server;
};

/** A menu entry picked with the mouse, then the key that must act next. */
struct AfterMenu
{
    const char* story;
    /** What the user did before opening the menu. */
    std::function<void (TindraEditor&)> before;
    /** Where on the screen the click that opens the menu goes. */
    std::function<juce::Point<int> (TindraEditor&)> opener;
    bool rightClick;
    juce::StringArray path;
    const char* key;
    bool control;
    /** Whether the key did its work, checked once it has been handled. */
    std::function<bool (TindraEditor&)> acted;
};

TEST_F (RealInputAfterMenu, TheKeyAfterAMenuPickedWithTheMouseGoesWhereTheUserExpects)
{
    const auto programBefore = std::make_shared<int> (-1);
    const auto undoesTheFactoryPick = [this, programBefore] (TindraEditor&)
    { return processor->getCurrentProgram() == *programBefore; };
    const auto stepToTheNextPreset = [this, programBefore] (TindraEditor& e)
    {
        ASSERT_TRUE (input.click (*e.keyNamed ("Next preset")));
        *programBefore = processor->getCurrentProgram();
        ASSERT_NE (*programBefore, 0);
    };
    const auto learnEnded = [this] (const char* id)
    {
        return [this, id] (TindraEditor& e)
        {
            auto* knob = e.knobFor (id);
            return Access::learnTarget (e).isEmpty() && processor->midiLearn.state == MidiLearnManager::State::idle
                   && (knob == nullptr || pumpUntil ([knob]
                       { return ! knob->state().learning; },
                       30000));
        };
    };
    const auto moveDelay = [] (TindraEditor& e)
    { e.setParam (DovaParams::delay, 5.0f); };
    const auto delayUndone = [this] (TindraEditor&)
    { return real (DovaParams::delay) == 0.0f; };
    const auto nothing = [] (TindraEditor&) {};
    const auto knob = knobMiddle;

    const AfterMenu cases[] {
        { "MIDI Learn on Engage, then Escape", nothing, [] (TindraEditor& e)
            {
                // The key answers the mouse on its disc, at its right end.
                const auto bounds = componentNamed (e, "Engage")->getScreenBounds();
                return juce::Point<int> (bounds.getRight() - 19, bounds.getCentreY());
            }, true, { "MIDI Learn" }, "Escape", false, learnEnded ("") },
        { "Init from the main menu, then Ctrl+Z", stepToTheNextPreset, middleOf ("Menu"), false, { "Init" }, "z", true, undoesTheFactoryPick },
        { "Init from the preset field, then Ctrl+Z", stepToTheNextPreset, middleOf ("Preset"), false, { "Init" }, "z", true, undoesTheFactoryPick },
        { "MIDI Learn on Delay, then Escape", nothing, knob (DovaParams::delay),
            true,
            { "MIDI Learn" },
            "Escape",
            false,
            learnEnded (DovaParams::delay) },
        { "MIDI Learn on Polarity, then Escape", nothing, middleOf ("Polarity"), true, { "MIDI Learn" }, "Escape", false, learnEnded ("") },
        { "Check for updates while the server keeps quiet, then Escape", nothing, middleOf ("Menu"), false, { "Check for updates" + ellipsis }, "Escape", false, [] (TindraEditor& e)
            { return Access::checker (e).getState() == Checker::hidden; } },
        { "125 % from the settings menu, then Ctrl+Z", moveDelay, middleOf ("Settings"), false, { "Window size", "125 %" }, "z", true, delayUndone },
        { "Clear all MIDI mappings from a knob's menu, then Ctrl+Z", moveDelay, knob (DovaParams::trim),
            true,
            { "Clear all MIDI mappings" },
            "z",
            true,
            delayUndone },
        { "About from the settings menu, then Return, then Ctrl+Z", moveDelay, middleOf ("Settings"), false, { "About Tavrin Keelmark" + ellipsis }, "Return", false, [this, delayUndone] (TindraEditor& e)
            {
                // Once the alert has gone, the window has the keys again: the user types once the
                // system's focus is back on it (a window manager hands it back a moment after the
                // alert's own window has gone).
                return pumpUntil ([&e]
                           { return ! anAlertShows() && e.hasKeyboardFocus (true) && e.getPeer() != nullptr && e.getPeer()->isFocused(); },
                           30000)
                       && input.press ("z", true) && delayUndone (e);
            } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        auto& e = openAfresh();
        ASSERT_EQ (e.getWidth(), 960);

        c.before (e);
        ASSERT_TRUE (chooseWithMouse (c.opener (e), c.path, c.rightClick));
        saveScreenshots (hostWindow, "after-menu-" + juce::String (c.story).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ").replaceCharacter (' ', '-').toLowerCase());

        // The key must reach the window (or what the entry opened) and do its work.
        const auto reached = input.press (c.key, c.control);
        EXPECT_TRUE (reached) << "the key reached no window of the plug-in";
        EXPECT_TRUE (reached && c.acted (e)) << "the key did not do its work";
    }
}

/** A click on a line of a menu that chooses nothing, then Escape. */
struct ClickThatChoosesNothing
{
    const char* story;
    std::function<juce::Point<int> (TindraEditor&)> opener;
    bool rightClick;
    juce::StringArray path;
};

TEST_F (RealInputAfterMenu, AfterAClickThatChoseNothingEscapeLeavesTheKeysWithTheWindow)
{
    const ClickThatChoosesNothing cases[] {
        { "the settings menu's version line", middleOf ("Settings"), false, { "Version 1.0.0" } },
        { "the settings menu's Window size, which opens its submenu", middleOf ("Settings"), false, { "Window size" } },
        { "the settings menu's MIDI title", middleOf ("Settings"), false, { "MIDI" } },
        { "the title of Delay's learn menu", knobMiddle (DovaParams::delay), true, { "Delay" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        auto& e = openAfresh();
        e.setParam (DovaParams::delay, 5.0f);

        const auto menus = clickThroughMenu (c.opener (e), c.path, c.rightClick);
        ASSERT_EQ (menus.size(), (size_t) c.path.size());
        // The click chose nothing: the menu stays.
        ASSERT_TRUE (menus.back()->isShowing());
        saveScreenshots (*menus.back(), "chose-nothing-" + juce::String (c.story).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ").replaceCharacter (' ', '-').toLowerCase());

        ASSERT_TRUE (input.play ("Escape"));
        ASSERT_TRUE (menusGone (menus));

        const auto reached = input.press ("z", true);
        EXPECT_TRUE (reached) << "the key reached no window of the plug-in";
        EXPECT_EQ (real (DovaParams::delay), 0.0f) << "Ctrl+Z did not undo";
    }
}

TEST_F (RealInputAfterMenu, AMenuClosedBecauseAnotherApplicationTookTheFocusLeavesItThere)
{
    // With nothing clicked in the menu the window still held the focus when the other application took
    // it; a click in the menu gave it to the menu first.
    const ClickThatChoosesNothing cases[] {
        { "the settings menu's Window size clicked first", middleOf ("Settings"), false, { "Window size" } },
        { "the settings menu's version line clicked first", middleOf ("Settings"), false, { "Version 1.0.0" } },
        { "the settings menu only opened", middleOf ("Settings"), false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        auto& e = openAfresh();

        const auto before = desktopWindows();
        auto menus = clickThroughMenu (c.opener (e), c.path, c.rightClick);
        ASSERT_EQ (menus.size(), (size_t) c.path.size());
        if (menus.empty())
        {
            ASSERT_TRUE (pumpUntil ([&]
                {
                    for (auto* window : newDesktopWindows (before))
                        if (window->isShowing() && menuLineNamed (*window, "Window size") != nullptr)
                            menus.push_back (window);
                    return ! menus.empty(); },
                30000));
        }

        ForeignWindow other;
        ASSERT_TRUE (other.takeFocus());

        // The application is no longer the active one: the framework closes its menu.
        ASSERT_TRUE (menusGone (menus));
        settle();
        // A request of the framework's own connection that waits for the answer: whatever the window
        // asked of the display before has been done.
        juce::Desktop::getMousePosition();
        EXPECT_TRUE (other.hasFocus()) << "the plug-in took the focus from another application";
    }
}
} // namespace
