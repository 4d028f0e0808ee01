/*
 * Opens a real editor on a prepared processor, works its keys and knobs, and checks what reaches
 * the processor and what the controls then show. Other tests run the opposite way, setting a mode
 * or parameter directly and looking at the control. The access struct hands out references into
 * the live editor, so nothing taken from it may be used after `editor.reset()` or another
 * `open()`. The layout and tooltip tables rely on the order of `controls()`: knobs, foot keys,
 * header keys, preset field, engage key.
 */
#include "EditorFixture.h"

#include "Parameters.h"

namespace
{
// Selects this file's own specialization of the access template. Because it sits in an unnamed
// namespace, it differs from a tag of the same name in another test file, so the specializations
// cannot clash.
struct ControlsTag
{
};
} // namespace

template <>
struct TindraEditorAccess<ControlsTag>
{
    // Index 0 is the polarity key, 1 the sum key, and any other index falls through to the null
    // key. The order of the Keys enum below has to match.
    static dovakit::FootKey& footKey (TindraEditor& e, int i) { return i == 0 ? e.polarityKey : (i == 1 ? e.sumKey : e.nullKey); }
    static tindra::EngageKey& engageKey (TindraEditor& e) { return e.engageKey; }
    static juce::Component& content (TindraEditor& e) { return e.content; }
    static juce::TooltipWindow& tooltipWindow (TindraEditor& e) { return e.tooltipWindow; }
    static kestnotices::Overlay& notices (TindraEditor& e) { return e.notices; }
    static juce::String& learnTarget (TindraEditor& e) { return e.learnTarget; }
    static const tindra::Fonts& fonts (TindraEditor& e) { return e.fonts; }
    static const tindrakit::KitFonts& kitFonts (TindraEditor& e) { return e.kitFonts; }
    static const juce::Image& wordmark (TindraEditor& e) { return e.wordmark; }
    static tindra::LookAndFeel* lookAndFeel (TindraEditor& e) { return e.lookAndFeel.get(); }
};

namespace
{
using Access = TindraEditorAccess<ControlsTag>;
enum Keys
{
    polarity,
    sum,
    nullKey
};
} // namespace

// A key pressed in its own mode goes back to off; pressed in the other key's mode it takes over.
// From nullTest, for example, the sum key gives sum, switches itself on and the null key off.
TEST_F (EditorFixture, SumAndNullSwitchTheListenModeWithoutTouchingParameters)
{
    auto& e = open();
    struct Step
    {
        int key;
        ListenMode before, after;
    };
    const Step steps[] { { sum, ListenMode::off, ListenMode::sum },
        { sum, ListenMode::sum, ListenMode::off },
        { nullKey, ListenMode::off, ListenMode::nullTest },
        { nullKey, ListenMode::nullTest, ListenMode::off },
        { sum, ListenMode::nullTest, ListenMode::sum },
        { nullKey, ListenMode::sum, ListenMode::nullTest } };

    const auto stateBefore = processor->undoHistory.capture();
    for (const auto& step : steps)
    {
        // Sets the starting mode straight in the processor, so a row does not depend on the one
        // before. The fifth row starts at nullTest although the fourth ended at off.
        processor->listenMode.store ((int) step.before);
        click (Access::footKey (e, step.key));
        EXPECT_EQ (processor->listenMode.load(), (int) step.after) << step.key << " from " << (int) step.before;
        EXPECT_EQ (Access::footKey (e, sum).getToggleState(), step.after == ListenMode::sum);
        EXPECT_EQ (Access::footKey (e, nullKey).getToggleState(), step.after == ListenMode::nullTest);
    }
    EXPECT_TRUE (processor->undoHistory.capture() == stateBefore);
    // Equal state alone would not reveal a step that was recorded but changed nothing; the empty
    // stack rules that out.
    EXPECT_TRUE (processor->undoHistory.stacks.undoStack.empty());
}

// The bypass can hold a value between its ends, so the key decides by halves: 0.3 counts as
// running and goes to 1.0, 0.7 counts as bypassed and goes to 0.0. Flipping to `1 - value` would
// give 0.7 and 0.3 instead. `engaged` is the opposite of the bypass.
TEST_F (EditorFixture, EngageFlipsTheHostBypassAroundHalfway)
{
    auto& e = open();
    auto& bypass = parameter (DovaParams::bypass);
    for (auto [before, after] : { std::pair { 0.3f, 1.0f }, std::pair { 0.7f, 0.0f }, std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f } })
    {
        bypass.setValueNotifyingHost (before);
        click (Access::engageKey (e));
        EXPECT_FLOAT_EQ (bypass.getValue(), after) << before;
        EXPECT_EQ (Access::engageKey (e).engaged, after < 0.5f);
    }
}

// One click has to show in the settings, the parameter's value and the key's toggle state, yet add
// a single entry to the undo stack, so that one undo takes it back completely.
TEST_F (EditorFixture, PolarityIsOneGestureAndOneUndoStep)
{
    auto& e = open();
    auto& flip = parameter (DovaParams::polarity);
    ASSERT_FALSE (processor->readSettings().polarity);
    const auto steps = processor->undoHistory.stacks.undoStack.size();

    click (Access::footKey (e, polarity));
    EXPECT_TRUE (processor->readSettings().polarity);
    EXPECT_FLOAT_EQ (flip.getValue(), 1.0f);
    EXPECT_TRUE (Access::footKey (e, polarity).getToggleState());
    EXPECT_EQ (processor->undoHistory.stacks.undoStack.size(), steps + 1);

    processor->undoHistory.undo();
    EXPECT_FALSE (processor->readSettings().polarity);

    click (Access::footKey (e, polarity));
    click (Access::footKey (e, polarity));
    EXPECT_FALSE (processor->readSettings().polarity);
}

// Both gestures go straight to the knob's mouse callbacks. The result is read from the parameter,
// so the knob has to pass the default on and not merely redraw itself.
TEST_F (EditorFixture, DoubleClickAndAltClickPutEveryKnobBackToItsDefault)
{
    auto& e = open();
    for (const auto* id : { DovaParams::delay, DovaParams::rotate, DovaParams::fine, DovaParams::center, DovaParams::trim })
    {
        auto& p = parameter (id);
        auto* knob = e.knobFor (id);
        ASSERT_NE (knob, nullptr) << id;
        const auto centre = knob->centre;

        for (auto alt : { false, true })
        {
            // Moves well away from the default: to 0.9 for a default up to 0.5, to 0.1 above it,
            // which is at least 0.4 before any rounding by the parameter. The assertion makes sure
            // the reset has something to do.
            p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.1f : 0.9f);
            ASSERT_GT (std::abs (p.getValue() - p.getDefaultValue()), 0.05f);

            if (alt)
            {
                // Alt and the left button are both down for the press; by the release the button
                // is up and Alt remains. Without the release the knob would be left in the middle
                // of a press.
                knob->mouseDown (mouseAt (*knob, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier)));
                knob->mouseUp (mouseAt (*knob, centre, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
            }
            else
            {
                knob->mouseDoubleClick (mouseAt (*knob, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
            }

            EXPECT_NEAR (p.getValue(), p.getDefaultValue(), 1.0e-6f) << id << (alt ? " alt-click" : " double-click");
        }
    }
}

// The expected value lines come from the parameter formatters, so the knobs have to agree with
// those, while the range labels are spelled out and are empty for the three smaller knobs.
TEST_F (EditorFixture, KnobTexts)
{
    auto& e = open();
    struct Row
    {
        const char* id;
        const char* low;
        const char* high;
        double value;
        juce::String valueLine;
    };
    const Row rows[] { { DovaParams::delay, "0", "20 MS", 1.5, DovaParams::msText (1.5) },
        { DovaParams::rotate, "0", "180", 90.0, DovaParams::degreesText (90.0) },
        { DovaParams::fine, "", "", 0.25, DovaParams::oneDecimal (0.25f) + " SMP" },
        { DovaParams::center, "", "", 440.0, DovaParams::hzText (440.0) },
        { DovaParams::trim, "", "", -3.0, DovaParams::signedDb (-3.0f) } };

    for (const auto& row : rows)
    {
        auto* knob = e.knobFor (row.id);
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->lowLabel, row.low) << row.id;
        EXPECT_EQ (knob->highLabel, row.high) << row.id;
        ASSERT_TRUE (knob->valueText != nullptr);
        EXPECT_EQ (knob->valueText (row.value), row.valueLine) << row.id;
        // Wrapped in juce::String so that the text is compared; `==` between two `const char*`
        // would compare addresses.
        const auto hasSubLine = juce::String (row.id) == DovaParams::delay || juce::String (row.id) == DovaParams::rotate;
        EXPECT_EQ (knob->subText != nullptr, hasSubLine) << row.id;
    }
    EXPECT_EQ (e.knobFor (DovaParams::delay)->subText (3.0), "ON THE EARLIER MIC");
}

TEST_F (EditorFixture, TheRotateSubLineFollowsTheCenterKnob)
{
    auto& e = open();
    auto* rotate = e.knobFor (DovaParams::rotate);
    for (auto hz : { 40.0f, 120.0f, 1000.0f, 2000.0f })
    {
        // The synchronous notification runs the knob's callbacks before setValue() returns, so the
        // new setting can be read at once without pumping.
        e.knobFor (DovaParams::center)->setValue (hz, juce::sendNotificationSync);
        EXPECT_EQ (rotate->subText (rotate->getValue()), "AT " + DovaParams::hzText (processor->readSettings().centerHz));
        // The check above would also pass if the knob had moved nothing, since it reads the
        // expected frequency back from the processor. This one ties the text to the frequency
        // asked for.
        EXPECT_EQ (rotate->subText (rotate->getValue()), "AT " + DovaParams::hzText (hz)) << hz;
    }
}

// Values go in and come out in real units. The small tolerance allows for float rounding on the
// way through the parameter's normalised range.
TEST_F (EditorFixture, KnobsMoveTheirParameters)
{
    auto& e = open();
    e.knobFor (DovaParams::delay)->setValue (5.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor->readSettings().delayMs, 5.0f, 1.0e-3f);
    e.knobFor (DovaParams::trim)->setValue (-6.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor->readSettings().trimDb, -6.0f, 1.0e-3f);

    // And the other way: the host moves a parameter, the knob follows.
    e.setParam (DovaParams::rotate, 45.0f);
    pump (50);
    EXPECT_NEAR (e.knobFor (DovaParams::rotate)->getValue(), 45.0, 1.0e-3);
}

// Two numberings meet here. `controls()` has knobs at 0 to 4, foot keys at 5 to 7, header keys at
// 8 to 18, the preset field at 19 and the engage key at 20. The canvas has five more children
// below the knobs and two meters before the engage key, so control 5 is child 10, but control 20
// is child 27.
TEST_F (EditorFixture, DesignRectanglesAndStackingOrder)
{
    auto& e = open();
    auto& content = Access::content (e);
    const auto controls = e.controls();
    ASSERT_EQ (controls.size(), 21u);

    const juce::Rectangle<int> headerBoxes[] { { 240, 6, 28, 28 },
        { 272, 6, 28, 28 },
        { 524, 6, 28, 28 },
        { 556, 6, 28, 28 },
        { 684, 6, 28, 28 },
        { 716, 6, 28, 28 },
        { 748, 6, 44, 28 },
        { 804, 6, 28, 28 },
        { 836, 6, 28, 28 },
        { 876, 6, 28, 28 },
        { 908, 6, 28, 28 } };
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ (controls[8 + i]->getBounds(), headerBoxes[i]) << controls[8 + i]->getName();
    // A foot key's bounds leave room for its glow; only its box takes the mouse.
    const juce::Rectangle<int> footBoxes[] = { { 426, 558, 104, 28 }, { 538, 558, 80, 28 }, { 626, 558, 80, 28 } };
    for (size_t i = 0; i < 3; ++i)
    {
        auto* key = controls[5 + i];
        EXPECT_EQ (key->getBounds().reduced (dovakit::FootKey::glowRoom), footBoxes[i]) << key->getName();
        // Point (1, 1) lies in the glow margin and must not hit, while (glowRoom, glowRoom) is the
        // top left corner of the box and must.
        EXPECT_FALSE (key->hitTest (1, 1)) << key->getName();
        EXPECT_TRUE (key->hitTest (dovakit::FootKey::glowRoom, dovakit::FootKey::glowRoom)) << key->getName();
    }
    EXPECT_EQ (controls[19]->getBounds(), juce::Rectangle<int> (304, 6, 216, 28));
    EXPECT_EQ (controls[20]->getBounds(), juce::Rectangle<int> (800, 552, 136, 40));

    // Children of the canvas from the bottom: three tiles, card, logo, knobs, foot keys, header keys,
    // preset field, meters, engage key.
    ASSERT_EQ (content.getNumChildComponents(), 5 + 5 + 3 + 11 + 1 + 2 + 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (content.getChildComponent (5 + i), controls[(size_t) i]);
    for (int i = 0; i < 3 + 11; ++i)
        EXPECT_EQ (content.getChildComponent (10 + i), controls[(size_t) (5 + i)]);
    EXPECT_EQ (content.getChildComponent (24), controls[19]);
    EXPECT_EQ (content.getChildComponent (27), controls[20]);
    EXPECT_EQ (content.getChildComponent (3)->getBounds(), juce::Rectangle<int> (318, 306, 324, 228));
    EXPECT_EQ (content.getChildComponent (4)->getBounds(), juce::Rectangle<int> (340, 44, 280, 110));
    EXPECT_EQ (content.getChildComponent (0)->getBounds(), juce::Rectangle<int> (288, 156, 166, 148));
    EXPECT_EQ (content.getChildComponent (1)->getBounds(), juce::Rectangle<int> (454, 156, 56, 148));
    EXPECT_EQ (content.getChildComponent (2)->getBounds(), juce::Rectangle<int> (510, 156, 166, 148));
    EXPECT_EQ (content.getChildComponent (25)->getBounds(), juce::Rectangle<int> (24, 544, 120, 56));
    EXPECT_EQ (content.getChildComponent (26)->getBounds(), juce::Rectangle<int> (212, 544, 120, 56));
    // Both start as true, so a false result can only have been written by the meter. Clicks on it
    // pass through to what lies beneath.
    bool self = true, children = true;
    content.getChildComponent (25)->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    // The window: the content, and above it the hidden notices overlay; the tooltip window stays on top.
    const auto contentIndex = e.getIndexOfChildComponent (&content);
    const auto noticesIndex = e.getIndexOfChildComponent (&Access::notices (e));
    EXPECT_GE (contentIndex, 0);
    EXPECT_GT (noticesIndex, contentIndex);
    EXPECT_FALSE (Access::notices (e).isVisible());
    EXPECT_EQ (Access::tooltipWindow (e).getParentComponent(), &e);
    EXPECT_TRUE (e.getWantsKeyboardFocus());
    EXPECT_TRUE (e.isOpaque());
}

// `centre` is relative to the knob, so the knob's position is added to get the point on the
// canvas. The side columns mirror each other about the middle of the 960 wide design: 168 + 792 =
// 960.
TEST_F (EditorFixture, KnobGeometry)
{
    auto& e = open();
    struct Row
    {
        const char* id;
        float x, y, diameter;
        tindrakit::KnobSize size;
    };
    const Row rows[] { { DovaParams::delay, 168, 300, 150, tindrakit::KnobSize::large },
        { DovaParams::rotate, 792, 300, 150, tindrakit::KnobSize::large },
        { DovaParams::fine, 168, 488, 56, tindrakit::KnobSize::medium },
        { DovaParams::center, 792, 488, 56, tindrakit::KnobSize::medium },
        { DovaParams::trim, 178, 572, 22, tindrakit::KnobSize::small } };
    for (const auto& row : rows)
    {
        auto* knob = e.knobFor (row.id);
        const auto centre = knob->getPosition().toFloat() + knob->centre;
        EXPECT_FLOAT_EQ (centre.x, row.x) << row.id;
        EXPECT_FLOAT_EQ (centre.y, row.y) << row.id;
        EXPECT_FLOAT_EQ (knob->diameter, row.diameter);
        EXPECT_EQ (knob->size, row.size);
        EXPECT_EQ (knob->undoHistory, &processor->undoHistory);
    }
}

// The texts stand in the order of `controls()`, one for each of its 21 entries, so a control added
// or moved there needs its text added or moved here.
TEST_F (EditorFixture, Tooltips)
{
    auto& e = open();
    const auto controls = e.controls();
    const char* const expected[] {
        "DELAY\nDelays this track to line it up with the other mic: 0 to 20 ms, shown in samples and as the distance sound "
        "travels. Put the plug-in on the track that arrives FIRST (the DI, the close mic).",
        "ROTATE\nTurns the phase at CENTER by 0 to 180 degrees without moving the timing: for the in-between cases a "
        "delay cannot fix.",
        "FINE\nA fraction of a sample on top of DELAY: 0 to 1 sample.",
        "CENTER\nThe frequency ROTATE turns by its full angle: 40 Hz to 2 kHz.",
        "TRIM\nThe output level: -24 to +12 dB.",
        "POLARITY\nFlips this track's polarity. Try it first: a flip can fix more than any delay.",
        "SUM\nHear this track and the reference summed in mono, as the mix will. Needs the other mic on the sidechain.",
        "NULL\nHear the reference with this track flipped against it. Turn DELAY for the most cancellation, then switch "
        "NULL off: the two are lined up.",
        "MENU\nPresets, reset to default, save and load preset files, check for updates.",
        "SAVE\nSave these settings as a preset file.",
        "PREVIOUS PRESET",
        "NEXT PRESET",
        "A\nEdit settings A.",
        "B\nEdit settings B.",
        "A>B\nOn A: copy A to B. On B: copy A over these settings.",
        "UNDO\nCtrl+Z",
        "REDO\nCtrl+Shift+Z or Ctrl+Y",
        "SETTINGS\nWindow size, MIDI, notices, about.",
        "HELP\nOpens the manual.",
        "PRESET\nThe preset these settings came from. Click for the list.",
        "ENGAGE\nThe effect on or off (the host's bypass).",
    };
    for (size_t i = 0; i < controls.size(); ++i)
    {
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (controls[i]);
        ASSERT_NE (client, nullptr);
        EXPECT_EQ (client->getTooltip(), expected[i]) << i;
    }
}

// The learn is started by hand, without the menu. It lives in the processor and would outlast the
// window, so closing the window has to put it back to idle and also remove the state callback,
// which could otherwise call into a destroyed editor. After the reset `e` dangles, and just the
// processor is looked at.
TEST_F (EditorFixture, ClosingWhileMidiLearnListensCancelsTheLearn)
{
    auto& e = open();
    Access::learnTarget (e) = DovaParams::trim;
    processor->midiLearn.startLearn();
    ASSERT_NE (processor->midiLearn.state, MidiLearnManager::State::idle);

    editor.reset();
    EXPECT_EQ (processor->midiLearn.state, MidiLearnManager::State::idle);
    EXPECT_FALSE ((bool) processor->midiLearn.onStateChange);
}

TEST_F (EditorFixture, ASecondWindowOpensCleanlyAfterTheFirstClosed)
{
    open();
    editor.reset();

    // The processor keeps working without a window.
    juce::AudioBuffer<float> buffer (4, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    auto& second = open();
    EXPECT_EQ (second.getWidth(), 960);
    click (*second.keyNamed ("B"));
    second.setParam (DovaParams::delay, 2.0f);
    EXPECT_NEAR (processor->readSettings().delayMs, 2.0f, 1.0e-3f);

    // The processor builds the plug-in's window only where its entry point installed it.
    std::unique_ptr<juce::AudioProcessorEditor> generic (processor->createEditor());
    // Without a factory the result is not a TindraEditor; once one is set, the same call returns
    // it. The fixture's windows do not depend on this, because open() constructs them directly.
    EXPECT_EQ (dynamic_cast<TindraEditor*> (generic.get()), nullptr);
    generic.reset();
    processor->editorFactory = [] (DovaProcessor& p) -> juce::AudioProcessorEditor*
    { return new TindraEditor (p); };
    editor.reset();
    std::unique_ptr<juce::AudioProcessorEditor> own (processor->createEditor());
    EXPECT_NE (dynamic_cast<TindraEditor*> (own.get()), nullptr);
}

// Fonts are compared by pointer: the kit, the editor and the look and feel have to share one
// typeface object, not hold equal copies.
TEST_F (EditorFixture, TypefacesWordmarkAndLookAndFeelComeFromTheResourceTable)
{
    auto& e = open();
    const auto& fonts = Access::fonts (e);
    ASSERT_NE (fonts.regular, nullptr);
    ASSERT_NE (fonts.bold, nullptr);
    EXPECT_EQ (Access::kitFonts (e).regular, fonts.regular);
    EXPECT_EQ (Access::kitFonts (e).bold, fonts.bold);
    EXPECT_TRUE (fonts.regular->getName().containsIgnoreCase ("DM Sans"));
    EXPECT_TRUE (Access::wordmark (e).isValid());

    auto* lookAndFeel = Access::lookAndFeel (e);
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_EQ (&e.getLookAndFeel(), lookAndFeel);
    EXPECT_EQ (&Access::tooltipWindow (e).getLookAndFeel(), lookAndFeel);
    EXPECT_EQ (lookAndFeel->fonts.regular, fonts.regular);

    // The look and feel's scale follows the window within 0.75..1.5.
    for (auto [width, scale] : { std::pair { 720, 0.75f }, std::pair { 1200, 1.25f }, std::pair { 1920, 1.5f } })
    {
        // The height keeps the 960 by 600 proportion. The scale is width / 960 within its limits:
        // 720 gives 0.75, 1200 gives 1.25, and 1920 would give 2 but stops at 1.5.
        e.setSize (width, width * 10 / 16);
        EXPECT_FLOAT_EQ (lookAndFeel->scale, scale) << width;
    }
}
