#include "KnobUndoFixture.h"

#include <AppendLayout.h>
#include <Inks.h>
#include <KitKnob.h>
#include <Palette.h>

#include <gtest/gtest.h>

using tindrakit::Finish;
using tindrakit::KnobSize;

namespace
{
const juce::Colour accent = tindra::palette().accent;
} // namespace

TEST (Knob, Construction)
{
    struct Case
    {
        KnobSize size;
        int sensitivity;
    };

    for (auto c : { Case { KnobSize::large, 260 }, Case { KnobSize::medium, 220 }, Case { KnobSize::small, 160 } })
    {
        tindrakit::Knob knob (kittest::kitFonts(), Finish::pearl, c.size, "Rotate", accent);
        EXPECT_EQ (knob.getMouseDragSensitivity(), c.sensitivity);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        const auto rotary = knob.getRotaryParameters();
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.9269908f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.6393795f);
        EXPECT_TRUE (rotary.stopAtEnd);
        EXPECT_FALSE (knob.getVelocityBasedMode());
        EXPECT_FALSE (knob.getVelocityModeIsSwappable());
        EXPECT_EQ (knob.getName(), "Rotate");
        EXPECT_EQ (knob.getTitle(), "Rotate");
        EXPECT_EQ (knob.title, "Rotate");
        EXPECT_TRUE (knob.getWantsKeyboardFocus());
        EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        EXPECT_FLOAT_EQ (knob.diameter, 160.0f);
        EXPECT_FALSE (knob.learning);
    }
}

TEST (Knob, StateFromEnablementAndLearning)
{
    tindrakit::Knob knob (kittest::kitFonts(), Finish::pearl, KnobSize::medium, "Fine", accent);
    const auto rest = knob.state();
    EXPECT_FALSE (rest.hover || rest.down || rest.disabled || rest.focus || rest.learning);

    knob.learning = true;
    knob.setEnabled (false);
    const auto s = knob.state();
    EXPECT_TRUE (s.learning);
    EXPECT_TRUE (s.disabled);
    EXPECT_FALSE (s.hover || s.down || s.focus);

    // A disabled knob writes its title and value in the muted ink.
    knob.valueText = [] (double)
    { return juce::String ("0.50 smp"); };
    knob.subText = [] (double)
    { return juce::String ("of a sample"); };
    const auto l = knob.layout();
    ASSERT_EQ (l.texts.size(), 4u);
    EXPECT_EQ (l.texts[0].colour, tindrakit::inks().muted);
    EXPECT_EQ (l.texts[1].text, "0.50");
    EXPECT_EQ (l.texts[1].colour, tindrakit::inks().muted);
    EXPECT_EQ (l.texts[3].text, "OF A SAMPLE");
}

TEST (Knob, HitsOnlyTheDialAndFourUnitsAround)
{
    tindrakit::Knob knob (kittest::kitFonts(), Finish::pearl, KnobSize::large, "Delay", accent);
    knob.setBounds (tindrakit::Knob::boundsFor (KnobSize::large, { 168.0f, 300.0f }, 150.0f));
    knob.diameter = 150.0f;
    knob.centre = { 115.0f, 103.0f };

    // d/2 + 4 = 79 exactly hits, one unit farther does not: on both axes.
    EXPECT_TRUE (knob.hitTest (194, 103));
    EXPECT_FALSE (knob.hitTest (195, 103));
    EXPECT_TRUE (knob.hitTest (115, 24));
    EXPECT_FALSE (knob.hitTest (115, 23));
    EXPECT_TRUE (knob.hitTest (115, 103));
    // The title row and the corners of the box are not the knob's.
    EXPECT_FALSE (knob.hitTest (10, 10));
    EXPECT_FALSE (knob.hitTest (115, 4));
}

TEST (Knob, BoundsForEachSize)
{
    EXPECT_EQ (tindrakit::Knob::boundsFor (KnobSize::large, { 168.0f, 300.0f }, 150.0f), juce::Rectangle<int> (53, 197, 230, 224));
    EXPECT_EQ (tindrakit::Knob::boundsFor (KnobSize::medium, { 792.0f, 488.0f }, 56.0f), juce::Rectangle<int> (724, 437, 136, 101));
    // One row: title to the left, value to the right; fractional edges grow outwards.
    EXPECT_EQ (tindrakit::Knob::boundsFor (KnobSize::small, { 178.0f, 572.0f }, 22.0f), juce::Rectangle<int> (113, 560, 138, 24));
    EXPECT_EQ (tindrakit::Knob::boundsFor (KnobSize::small, { 178.5f, 572.5f }, 22.0f), juce::Rectangle<int> (113, 560, 139, 25));
}

namespace
{
using KnobGestures = kittest::KnobUndoFixture;
}

TEST_F (KnobGestures, RightClickCallsBackAndNeitherMovesNorOpensAGesture)
{
    processor.parameter->setValueNotifyingHost (0.5f);
    auto calls = 0, gestures = 0;
    knob.onRightClick = [&]
    { ++calls; };
    knob.onDragStart = [&]
    { ++gestures; };
    const auto before = knob.getValue();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    knob.mouseDown (kittest::mouseEvent (knob, knob.centre, right));
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (knob.rightDown);
    EXPECT_FALSE (knob.state().hover);
    EXPECT_FALSE (knob.state().down);

    knob.mouseDrag (kittest::mouseEvent (knob, knob.centre.translated (0.0f, -80.0f), right));
    knob.mouseUp (kittest::mouseEvent (knob, knob.centre.translated (0.0f, -80.0f), {}));
    EXPECT_FALSE (knob.rightDown);
    EXPECT_EQ (knob.getValue(), before);
    EXPECT_EQ (gestures, 0);
    EXPECT_EQ (undoSteps(), 0u);
    EXPECT_EQ (calls, 1);

    // Without a callback a right click changes nothing either.
    knob.onRightClick = nullptr;
    knob.mouseDown (kittest::mouseEvent (knob, knob.centre, right));
    knob.mouseUp (kittest::mouseEvent (knob, knob.centre, {}));
    EXPECT_EQ (knob.getValue(), before);
    EXPECT_EQ (gestures, 0);
    EXPECT_EQ (undoSteps(), 0u);
}

// The framework counts two presses of any one button as a double click. Only the primary button's
// double click, or an alt-click, puts the knob back to its default: two menu clicks open the menu twice.
TEST_F (KnobGestures, OnlyAPrimaryDoubleClickOrAnAltClickPutsTheKnobBack)
{
    auto menus = 0;
    knob.onRightClick = [&]
    { ++menus; };
    // The attachment enables the return, to the parameter's default.
    knob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);

    using M = juce::ModifierKeys;
    struct Case
    {
        const char* story;
        M mods;
        int clicks;
        bool putsBack;
        int menusOpened;
    };
    const Case cases[] {
        { "a right double click", M (M::rightButtonModifier), 2, false, 2 },
        { "a middle double click", M (M::middleButtonModifier), 2, false, 0 },
        { "a left click", M (M::leftButtonModifier), 1, false, 0 },
        { "a left double click", M (M::leftButtonModifier), 2, true, 0 },
        { "an alt-click", M (M::leftButtonModifier | M::altModifier), 1, true, 0 },
        { "a right click with alt", M (M::rightButtonModifier | M::altModifier), 1, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.story);
        processor.parameter->setValueNotifyingHost (0.5f);
        menus = 0;
        const auto stepsBefore = undoSteps();

        // As the framework delivers the presses: the double click comes after the second release,
        // with the button that was released.
        const auto when = juce::Time::getCurrentTime();
        for (int click = 1; click <= c.clicks; ++click)
        {
            knob.mouseDown (kittest::mouseEvent (knob, knob.centre, c.mods, when, click));
            knob.mouseUp (kittest::mouseEvent (knob, knob.centre, c.mods, when, click));
        }
        if (c.clicks == 2)
            knob.mouseDoubleClick (kittest::mouseEvent (knob, knob.centre, c.mods, when, 2));

        EXPECT_FLOAT_EQ (value(), c.putsBack ? 0.0f : 10.0f);
        EXPECT_EQ (menus, c.menusOpened);
        if (c.menusOpened > 0)
        {
            EXPECT_EQ (undoSteps(), stepsBefore);
        }
    }
}

TEST_F (KnobGestures, EachArrowKeyIsOneUndoStep)
{
    const auto start = value();

    EXPECT_TRUE (knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    const auto afterOne = value();
    EXPECT_GT (afterOne, start);
    EXPECT_TRUE (knob.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_GT (value(), afterOne);
    EXPECT_EQ (undoSteps(), 2u);

    // Keys the slider does not take open no gesture.
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (undoSteps(), 2u);

    history.undo();
    EXPECT_FLOAT_EQ (value(), afterOne);
    history.undo();
    EXPECT_FLOAT_EQ (value(), start);

    // Down at the bottom of the range changes nothing, and so leaves nothing new to undo.
    EXPECT_TRUE (knob.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FLOAT_EQ (value(), start);
    EXPECT_EQ (history.firstDifferentFromNow(), -1);
}

TEST_F (KnobGestures, ArrowKeysMoveByTheFrameworkStepOrToTheNextShownValueEachAsOneUndoStep)
{
    // One decimal below ten, whole numbers from ten with halves to even, as the rotate knob shows its
    // degrees. The framework's own step on this 0 to 20 range is a hundredth of it, 0.2.
    knob.shownStep = [] (double v)
    { return v < 9.95 ? 0.1 : 1.0; };
    knob.valueText = [] (double v)
    { return v < 9.95 ? juce::String (v, 1) : juce::String (juce::roundToInt (v)); };
    auto gestures = 0;
    knob.onDragStart = [&]
    { ++gestures; };

    struct Press
    {
        float from; // a value set first, or below 0 to go on from the press before
        int key;
        float after;
        bool step; // whether the press changed what the line shows, so took a gesture and an undo step
    };
    const Press presses[] {
        // The framework's step where it is larger than a shown tenth.
        { 5.0f, juce::KeyPress::upKey, 5.2f, true },
        { -1.0f, juce::KeyPress::downKey, 5.0f, true },
        // From between two shown values (9.87 shows 9.9): 10.1 shows 10.
        { 9.87f, juce::KeyPress::upKey, 10.0f, true },
        // 10.2 would still show 10: the next shown value instead.
        { -1.0f, juce::KeyPress::rightKey, 11.0f, true },
        { -1.0f, juce::KeyPress::downKey, 10.0f, true },
        { -1.0f, juce::KeyPress::leftKey, 9.8f, true },
        { -1.0f, juce::KeyPress::downKey, 9.6f, true },
        // 12.5 shows 12, so Up goes to 13.
        { 12.5f, juce::KeyPress::upKey, 13.0f, true },
        // Where the only value left in that direction shows what the line shows, nothing moves.
        { 19.7f, juce::KeyPress::upKey, 19.7f, false },
        { 0.03f, juce::KeyPress::downKey, 0.03f, false },
        { 20.0f, juce::KeyPress::upKey, 20.0f, false },
        { 0.0f, juce::KeyPress::downKey, 0.0f, false },
    };
    for (const auto& press : presses)
    {
        SCOPED_TRACE (juce::String (press.from) + ", key " + juce::String (press.key));
        if (press.from >= 0.0f)
            processor.parameter->setValueNotifyingHost (processor.parameter->convertTo0to1 (press.from));
        const auto gesturesBefore = gestures;
        const auto stepsBefore = undoSteps();

        EXPECT_TRUE (knob.keyPressed (juce::KeyPress (press.key)));
        EXPECT_NEAR (value(), press.after, 1.0e-5f);
        EXPECT_EQ (gestures - gesturesBefore, press.step ? 1 : 0);
        EXPECT_EQ (undoSteps() - stepsBefore, press.step ? 1u : 0u);
    }

    // With a modifier the knob leaves the key to others, as without a shown step.
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FLOAT_EQ (value(), 0.0f);
}
