#include "DesktopWindows.h"
#include "EditorFixture.h"

#include "Parameters.h"

#include <vector>

struct LearnClickTag;

template <>
struct TindraEditorAccess<LearnClickTag>
{
    static juce::Component& polarityKey (TindraEditor& e) { return e.polarityKey; }
    static juce::Component& engageKey (TindraEditor& e) { return e.engageKey; }
    static const juce::String& learnTarget (TindraEditor& e) { return e.learnTarget; }
};

namespace
{
using Access = TindraEditorAccess<LearnClickTag>;

/** One entry of a menu on the screen, as a screen reader finds it. */
struct ShownEntry
{
    juce::String text;
    bool pressable = false;

    bool operator== (const ShownEntry& other) const { return text == other.text && pressable == other.pressable; }
};

std::ostream& operator<< (std::ostream& os, const ShownEntry& e)
{
    return os << '"' << e.text << '"' << (e.pressable ? "" : " (not pressable)");
}

/** The entries of a menu window from the top: "--" for a separator. */
std::vector<ShownEntry> shownEntries (juce::Component& menuWindow)
{
    std::vector<ShownEntry> entries;
    for (auto* child : menuWindow.getChildren())
    {
        auto* handler = child->getAccessibilityHandler();
        if (handler == nullptr || ! child->isVisible())
            continue;

        const auto text = handler->getTitle();
        entries.push_back ({ text.isEmpty() ? juce::String ("--") : text, handler->getActions().contains (juce::AccessibilityActionType::press) });
    }
    return entries;
}

/** A window opened on the desktop as a host opens it, so clicks reach it through its peer. */
class LearnClickTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        hostWindow.setSize (editor->getWidth(), editor->getHeight());
        hostWindow.addAndMakeVisible (*editor);
        hostWindow.addToDesktop (0);
        hostWindow.setVisible (true);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([&]
            { return newDesktopWindows (before).empty(); });
        hostWindow.removeChildComponent (editor.get());
        EditorFixture::TearDown();
    }

    /** Presses and releases the right mouse button at a point of a control, as the system delivers a click. */
    void rightClick (juce::Component& control, juce::Point<float> local)
    {
        auto* peer = hostWindow.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = hostWindow.getLocalPoint (&control, local);
        const auto send = [&] (juce::ModifierKeys mods)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        };
        send ({});
        send (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        send ({});
    }

    /** The menu that opened since the last look, once it shows; null when none opens. */
    juce::Component* openedMenu()
    {
        juce::Component* menu = nullptr;
        pumpUntil ([&]
            {
                const auto windows = newDesktopWindows (before);
                menu = windows.empty() ? nullptr : windows.front();
                return menu != nullptr && menu->isShowing(); },
            30000);
        return menu != nullptr && menu->isShowing() ? menu : nullptr;
    }

    /** Maps a parameter to a controller through its learn menu's choice and one incoming controller. */
    void map (const char* paramID, int controller, int channel)
    {
        editor->learnChosen (paramID, 1);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, controller, 64), 0);
        processor->midiLearn.processMidi (midi);
        processor->midiLearn.timerCallback();
        ASSERT_TRUE (Access::learnTarget (*editor).isEmpty());
    }

    juce::Component hostWindow;
    std::vector<juce::Component*> before = desktopWindows();
};

// A right click on any knob, on Polarity or on Engage opens that parameter's learn menu where the user
// clicked, leaves the control's value alone, and its "MIDI Learn" waits for a controller for that parameter.
TEST_F (LearnClickTest, ARightClickOpensTheControlsLearnMenu)
{
    auto& e = *editor;
    map (DovaParams::fine, 74, 3);

    struct Case
    {
        const char* paramID;
        juce::Component* control;
        juce::Point<float> at; // in the control's own coordinates
        const char* name;
        const char* mapping;
    };

    const auto knob = [&] (const char* id) -> juce::Component*
    { return e.knobFor (id); };
    const auto knobCentre = [&] (const char* id)
    { return e.knobFor (id) != nullptr ? e.knobFor (id)->centre : juce::Point<float>(); };
    auto& engage = Access::engageKey (e);
    auto& polarity = Access::polarityKey (e);

    const Case cases[] = {
        { DovaParams::delay, knob (DovaParams::delay), knobCentre (DovaParams::delay), "Delay", nullptr },
        { DovaParams::rotate, knob (DovaParams::rotate), knobCentre (DovaParams::rotate), "Rotate", nullptr },
        { DovaParams::fine, knob (DovaParams::fine), knobCentre (DovaParams::fine), "Fine", "Forget CC 74 (channel 3)" },
        { DovaParams::center, knob (DovaParams::center), knobCentre (DovaParams::center), "Center", nullptr },
        { DovaParams::trim, knob (DovaParams::trim), knobCentre (DovaParams::trim), "Trim", nullptr },
        // The keys take clicks only on their key face: the foot key's box, the engage key's disc.
        { DovaParams::polarity, &polarity, polarity.getLocalBounds().getCentre().toFloat(), "Polarity", nullptr },
        { DovaParams::bypass, &engage, { (float) engage.getWidth() - 19.0f, (float) engage.getHeight() / 2.0f }, "Bypass", nullptr },
    };

    // One control at a time; a control that fails stops only its own checks.
    const auto check = [&] (const Case& c)
    {
        ASSERT_NE (c.control, nullptr);
        ASSERT_TRUE (c.control->hitTest (juce::roundToInt (c.at.x), juce::roundToInt (c.at.y)));
        const auto value = parameter (c.paramID).getValue();

        before = desktopWindows();
        rightClick (*c.control, c.at);
        auto* menu = openedMenu();
        ASSERT_NE (menu, nullptr) << "no menu opened";

        const std::vector<ShownEntry> expected {
            { c.name, false },
            { "MIDI Learn", true },
            c.mapping != nullptr ? ShownEntry { c.mapping, true } : ShownEntry { "No MIDI controller mapped", false },
            { "--", false },
            { "Clear all MIDI mappings", true },
        };
        EXPECT_EQ (shownEntries (*menu), expected);
        EXPECT_EQ (parameter (c.paramID).getValue(), value) << "the right click must not work the control";
        EXPECT_FALSE (processor->undoHistory.canUndo()) << "nor take an undo step";

        // The menu belongs to this control: its "MIDI Learn" waits for a controller for this parameter.
        juce::Component* learn = nullptr;
        for (auto* child : menu->getChildren())
            if (auto* h = child->getAccessibilityHandler(); h != nullptr && h->getTitle() == "MIDI Learn")
                learn = child;
        ASSERT_NE (learn, nullptr);
        learn->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
        ASSERT_TRUE (pumpUntil ([&]
            { return newDesktopWindows (before).empty() && Access::learnTarget (e).isNotEmpty(); },
            30000));
        EXPECT_EQ (Access::learnTarget (e), juce::String (c.paramID));
        EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::listening);

        e.learnChosen (c.paramID, 4); // "Cancel MIDI Learn"
        ASSERT_TRUE (Access::learnTarget (e).isEmpty());
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paramID);
        check (c);
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([&]
            { return newDesktopWindows (before).empty(); },
            30000));
    }
}
} // namespace
