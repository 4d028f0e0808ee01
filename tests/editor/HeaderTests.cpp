/*
 * Drives the editor's header by calling its handlers directly and checks the result in the
 * processor, the keys and the alerts. Edits go through drag, which makes a full host gesture, and
 * real reads the parameter back. MIDI learn is split between the editor, which remembers the
 * parameter waiting, and the processor's midiLearn, which listens for a controller; the learn
 * tests check that both sides start and end together. Help runs against a fake opener on PATH, so
 * no browser starts.
 */
#include "EditorFixture.h"
#include "support/FakePrograms.h"
#include "OpenAlerts.h"

#include "BuildSettings.h"
#include "ExitWatch.h"

namespace
{
struct HeaderTag;
}

template <typename Tag>
struct TindraEditorAccess;

// The tag lives in an unnamed namespace, so this specialization belongs to this file alone and
// cannot clash with one another test file makes for its own tag.
template <>
struct TindraEditorAccess<HeaderTag>
{
    // Returns a reference to the live member, so each call sees the target as it stands then.
    static juce::String& learnTarget (TindraEditor& e) { return e.learnTarget; }
};

namespace
{
using Access = TindraEditorAccess<HeaderTag>;
using M = juce::ModifierKeys;

class HeaderTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        // The failing help and the about test leave their alert open; it is closed here, while the
        // fixture is still whole.
        closeAlerts (0);
        EditorFixture::TearDown();
    }

    /** A knob drag: the gesture start takes the undo checkpoint. */
    void drag (const char* id, float realValue)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        // The host-facing setter takes 0 to 1, so the real value is converted through the
        // parameter's own range first.
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
        p.endChangeGesture();
    }

    // An unknown id yields a null pointer here, so id must name an existing parameter.
    float real (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }
};

// Walks one continuous history: each row starts from the state the row before left, so rows cannot
// be reordered or removed alone. For example, delay 5 then rotate 30, undone once, leaves 5 and 0
// with both history keys enabled.
TEST_F (HeaderTest, CompareAndHistoryKeysFollowASequenceOfEdits)
{
    auto& e = open();
    auto* undo = e.keyNamed ("Undo");
    auto* redo = e.keyNamed ("Redo");
    auto* a = e.keyNamed ("A");
    auto* b = e.keyNamed ("B");

    // Each step clicks a key or edits a parameter as a knob drag does (the timer then brings the keys
    // in line); then the two settings, the history keys and the slot keys are checked.
    const struct
    {
        const char* key;
        const char* edit;
        float value;
        float delay, rotate;
        bool undoable, redoable;
        char slot;
    } steps[] {
        { nullptr, nullptr, 0.0f, 0.0f, 0.0f, 0, 0, 'A' },
        { nullptr, "delay", 5.0f, 5.0f, 0.0f, 1, 0, 'A' },
        { nullptr, "rotate", 30.0f, 5.0f, 30.0f, 1, 0, 'A' },
        { "Undo", nullptr, 0.0f, 5.0f, 0.0f, 1, 1, 'A' },
        { "Redo", nullptr, 0.0f, 5.0f, 30.0f, 1, 0, 'A' },
        { "Undo", nullptr, 0.0f, 5.0f, 0.0f, 1, 1, 'A' },
        // A new edit after an undo leaves nothing to redo.
        { nullptr, "rotate", 20.0f, 5.0f, 20.0f, 1, 0, 'A' },
        // B, first used, starts from A's settings with a history of its own; then it goes its own way.
        { "B", nullptr, 0.0f, 5.0f, 20.0f, 0, 0, 'B' },
        { nullptr, "delay", 7.0f, 7.0f, 20.0f, 1, 0, 'B' },
        { "A", nullptr, 0.0f, 5.0f, 20.0f, 1, 0, 'A' },
        { "B", nullptr, 0.0f, 7.0f, 20.0f, 1, 0, 'B' },
        // On B, A>B copies A over these settings, as one undo step.
        { "A>B", nullptr, 0.0f, 5.0f, 20.0f, 1, 0, 'B' },
        { "Undo", nullptr, 0.0f, 7.0f, 20.0f, 1, 1, 'B' },
        { nullptr, "rotate", 45.0f, 7.0f, 45.0f, 1, 0, 'B' },
        { "A", nullptr, 0.0f, 5.0f, 20.0f, 1, 0, 'A' },
        // On A, A>B copies A to B and leaves these settings alone; B's own settings are one undo away.
        { "A>B", nullptr, 0.0f, 5.0f, 20.0f, 1, 0, 'A' },
        { "B", nullptr, 0.0f, 5.0f, 20.0f, 1, 0, 'B' },
        { "Undo", nullptr, 0.0f, 7.0f, 45.0f, 1, 1, 'B' },
    };

    int number = 0;
    for (const auto& step : steps)
    {
        // Counting starts at 0, the row that neither clicks nor edits and so checks the freshly
        // opened window.
        SCOPED_TRACE ("step " + std::to_string (number++) + (step.key != nullptr ? std::string (" ") + step.key : std::string()));
        if (step.key != nullptr)
        {
            click (*e.keyNamed (step.key));
        }
        else if (step.edit != nullptr)
        {
            drag (step.edit, step.value);
            // Called by hand so the checks need not wait for the timer. The click branch makes no
            // such call: a click has to bring the keys in line itself.
            e.refreshKeys();
        }

        EXPECT_FLOAT_EQ (real ("delay"), step.delay);
        EXPECT_FLOAT_EQ (real ("rotate"), step.rotate);
        EXPECT_EQ (undo->isEnabled(), step.undoable);
        EXPECT_EQ (redo->isEnabled(), step.redoable);
        EXPECT_EQ (processor->activeSlot.load(), step.slot == 'A' ? DovaProcessor::Slot::A : DovaProcessor::Slot::B);
        EXPECT_EQ (a->lit, step.slot == 'A');
        EXPECT_EQ (b->lit, step.slot == 'B');
    }

    // Names that are no key only refresh.
    e.headerKeyClicked ("Nothing");
    e.headerKeyClicked ({});
    // The last row left delay at 7 on slot B, and neither name may change that.
    EXPECT_FLOAT_EQ (real ("delay"), 7.0f);
    EXPECT_EQ (processor->activeSlot.load(), DovaProcessor::Slot::B);
}

// Undo and redo are told apart by trim, which moves between 0 and -6. Both letter cases are tried,
// and redo is reached through Y as well as through Shift with Z.
TEST_F (HeaderTest, Shortcuts)
{
    auto& e = open();
    const auto command = M::commandModifier;
    drag ("trim", -6.0f);

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('z', M (command), 0)));
    EXPECT_FLOAT_EQ (real ("trim"), 0.0f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('Y', M (command | M::shiftModifier), 0)));
    EXPECT_FLOAT_EQ (real ("trim"), -6.0f);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('Z', M (command), 0)));
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('z', M (command | M::shiftModifier), 0)));
    EXPECT_FLOAT_EQ (real ("trim"), -6.0f);

    // Everything else goes to the host, Escape too while no learn waits.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Z without the command modifier must not undo, though an undo step is available; trim staying
    // at -6 below shows it.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('z')));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FLOAT_EQ (real ("trim"), -6.0f);

    // Item 1 starts a learn. With one pending, Escape is consumed, clears the target and stops the
    // listening.
    e.learnChosen ("delay", 1);
    ASSERT_EQ (processor->midiLearn.state, MidiLearnManager::State::listening);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (Access::learnTarget (e).isEmpty());
    EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle);
}

TEST_F (HeaderTest, ASecondLearnRetargetsThePendingOne)
{
    auto& e = open();
    // Finds the item that starts (1) or cancels (4) a learn and returns its text, or an empty
    // string when the menu has neither.
    auto learnItemText = [&] (const char* id)
    {
        // The iterator reads the menu in place: the menu must outlive it.
        const auto menu = e.learnMenuFor (id);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == 1 || it.getItem().itemID == 4)
                return it.getItem().text;
        return juce::String();
    };

    e.learnChosen ("delay", 1);
    // No cancel comes between the two calls, so the second must take over the learn while delay's
    // item goes back to offering a new one.
    e.learnChosen ("trim", 1);
    EXPECT_EQ (Access::learnTarget (e), juce::String ("trim"));
    EXPECT_EQ (learnItemText ("delay"), juce::String ("MIDI Learn"));
    EXPECT_EQ (learnItemText ("trim"), juce::String ("Cancel MIDI Learn"));
    EXPECT_EQ (e.learnMenuFor ("nothing").getNumItems(), 0);

    // The next controller completes the learn for trim through the state callback.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 21, 64), 0);
    processor->midiLearn.processMidi (midi);
    // The timer's callback is run by hand after the controller went in, so the mapping can be
    // checked without waiting for the timer.
    processor->midiLearn.timerCallback();

    int cc = 0, channel = 0;
    ASSERT_TRUE (processor->midiLearn.getMappingFor ("trim", cc, channel));
    EXPECT_EQ (cc, 21);
    EXPECT_EQ (channel, 3);
    EXPECT_FALSE (processor->midiLearn.getMappingFor ("delay", cc, channel));
    EXPECT_TRUE (Access::learnTarget (e).isEmpty());
    EXPECT_EQ (learnItemText ("trim"), juce::String ("MIDI Learn"));

    bool forgetShown = false;
    const auto trimMenu = e.learnMenuFor ("trim");
    // One single item must meet all three conditions; its text carries the controller and channel
    // sent above, 21 and 3.
    for (juce::PopupMenu::MenuItemIterator it (trimMenu); it.next();)
        forgetShown |= it.getItem().itemID == 2 && it.getItem().text == "Forget CC 21 (channel 3)" && it.getItem().isEnabled;
    EXPECT_TRUE (forgetShown);

    // Item 2 forgets the mapping just learnt.
    e.learnChosen ("trim", 2);
    EXPECT_FALSE (processor->midiLearn.getMappingFor ("trim", cc, channel));
}

// The learn is started on the manager itself, so the editor has no target. The controller still
// ends the listening but must leave no mapping behind.
TEST_F (HeaderTest, ACaughtControllerWithNoTargetIsDropped)
{
    open();
    processor->midiLearn.startLearn();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 10), 0);
    processor->midiLearn.processMidi (midi);
    processor->midiLearn.timerCallback();
    EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle);
    EXPECT_TRUE (processor->midiLearn.getMappings().empty());
}

TEST_F (HeaderTest, CancelLearnAndClearAll)
{
    auto& e = open();
    e.learnChosen ("rotate", 1);
    e.learnChosen ("rotate", 4);
    EXPECT_TRUE (Access::learnTarget (e).isEmpty());
    EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle);

    e.learnChosen ({}, 1); // no parameter: nothing starts
    EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle);

    e.learnChosen ("center", 1);
    e.cancelLearn();
    EXPECT_TRUE (Access::learnTarget (e).isEmpty());
    EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle);
}

TEST_F (HeaderTest, ClosingTheWindowCancelsAPendingLearn)
{
    auto& e = open();
    e.learnChosen ("fine", 1);
    // Destroys the editor while its learn is pending. The processor outlives it, so its state can
    // still be read, and must not be left listening for a window that is gone.
    editor.reset();
    EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle);
}

TEST_F (HeaderTest, HelpOpensTheManualThroughTheLauncher)
{
    // Must stand before the click, since its constructor puts the fake first on PATH.
    FakeOpener opener;
    auto& e = open();
    e.headerKeyClicked ("Help");

    // Waits until no launched program is being watched any more, so the fake has finished writing
    // its record before the arguments are read.
    ASSERT_TRUE (pumpUntil ([]
        { return orvane::launcher::ExitWatch::numWatched() == 0; },
        30000));
    EXPECT_EQ (opener.arguments(), juce::StringArray (orvane::settings::makerWebsite() + "/tavrin-keelmark-manual"));
    EXPECT_TRUE (openAlerts().empty());
}

TEST_F (HeaderTest, AHelpThatCannotOpenSaysSo)
{
    FakeOpener opener;
    opener.removeEveryOpener();
    auto& e = open();
    e.headerKeyClicked ("Help");

    // Read straight after the click with no pumping in between: a launch that finds no program has
    // to be reported at once.
    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getName(), juce::String ("The manual could not be opened"));
    EXPECT_TRUE (alertMessage (*alerts[0]).contains ("/tavrin-keelmark-manual"));
}

TEST_F (HeaderTest, AboutNamesTheVersionAndTheMaker)
{
    auto& e = open();
    e.chooseSettingsItem (1);

    const auto alerts = openAlerts();
    // Stops the test here unless exactly one alert is open, as the checks below index the first.
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getName(), juce::String ("Tavrin Keelmark"));
    EXPECT_EQ (alertMessage (*alerts[0]), "Version 1.0.0\nOrvane\n" + orvane::settings::makerWebsite());
    EXPECT_EQ (alerts[0]->getNumButtons(), 1);
    // Compares addresses: the alert must use the editor's very own look and feel object, not an
    // equal one.
    EXPECT_EQ (&alerts[0]->getLookAndFeel(), &e.getLookAndFeel());
}
} // namespace
