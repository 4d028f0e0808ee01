#include "RealInputFixture.h"
#include "desktop/WaitingXEvents.h"
#include "Screenshots.h"

#include "Parameters.h"

namespace
{
struct FocusTag
{
};
} // namespace

template <>
struct TindraEditorAccess<FocusTag>
{
    static kestnotices::Overlay& notices (TindraEditor& e) { return e.notices; }
};

namespace
{
using Access = TindraEditorAccess<FocusTag>;
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");

/** The window on the desktop, driven with the display's own pointer and keyboard. */
class RealInputFocus : public RealInputFixture
{
protected:
    /** The delay knob as the window draws it now. */
    juce::Image delayKnobPicture()
    {
        auto* knob = editor->knobFor ("delay");
        return editor->createComponentSnapshot (editor->getLocalArea (knob, knob->getLocalBounds()), true, 1.0f);
    }
};

TEST_F (RealInputFocus, NoticesChosenFromTheSettingsMenuTakeTheKeysAndCloseOnEscape)
{
    auto& e = openOnDesktop();
    auto& notices = Access::notices (e);
    e.setParam (DovaParams::delay, 5.0f);

    ASSERT_TRUE (chooseFromSettingsMenu ("Third-party notices" + ellipsis));
    ASSERT_TRUE (pumpUntil ([&]
        { return notices.isShowing(); },
        30000));
    saveScreenshots (hostWindow, "window-notices-from-menu");

    // The window's shortcuts still work through the overlay, and the overlay stays.
    ASSERT_TRUE (input.press ("z", true));
    EXPECT_FLOAT_EQ (real (DovaParams::delay), 0.0f);
    EXPECT_TRUE (notices.isVisible());
    EXPECT_TRUE (notices.hasKeyboardFocus (true));

    ASSERT_TRUE (input.press ("Escape"));
    EXPECT_FALSE (notices.isVisible());
    EXPECT_TRUE (e.hasKeyboardFocus (false));
}

TEST_F (RealInputFocus, AClickOnAKeyThatTakesNoFocusLeavesTheKnobsAlone)
{
    auto& e = openOnDesktop();
    for (const auto* name : { "A>B", "A", "B", "Undo", "Redo", "Next preset", "Previous preset" })
    {
        SCOPED_TRACE (name);
        e.setParam (DovaParams::delay, 5.0f);
        ASSERT_TRUE (input.click (*e.keyNamed (name)));
        const auto delay = real (DovaParams::delay);

        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (input.press ("Up"));
        EXPECT_FLOAT_EQ (real (DovaParams::delay), delay);
        EXPECT_TRUE (focusedKnobs().isEmpty()) << focusedKnobs().joinIntoString (", ");

        // The shortcuts still reach the window.
        e.setParam (DovaParams::rotate, 90.0f);
        ASSERT_TRUE (input.press ("z", true));
        EXPECT_FLOAT_EQ (real (DovaParams::rotate), 0.0f);
    }
}

TEST_F (RealInputFocus, ArrowKeysMoveAKnobOnlyOnceItIsPicked)
{
    auto& e = openOnDesktop();
    auto& copyKey = *e.keyNamed ("A>B");
    ASSERT_TRUE (input.click (copyKey));
    const auto untouched = delayKnobPicture();

    // Picked with the mouse, the knob takes the arrows.
    ASSERT_TRUE (input.click (*e.knobFor ("delay")));
    ASSERT_TRUE (input.press ("Up"));
    EXPECT_GT (real (DovaParams::delay), 0.0f);

    // A click on a key lets go of it again, and the knob looks as it did before it was picked.
    e.setParam (DovaParams::delay, 0.0f);
    ASSERT_TRUE (input.click (copyKey));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (input.press ("Up"));
    EXPECT_FLOAT_EQ (real (DovaParams::delay), 0.0f);
    EXPECT_TRUE (focusedKnobs().isEmpty()) << focusedKnobs().joinIntoString (", ");
    const auto after = delayKnobPicture();
    int changed = 0;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            changed += after.getPixelAt (x, y) != untouched.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (changed, 0) << "the delay knob's picture changed after a click on A>B";
    saveScreenshots (hostWindow, "window-after-key-click");

    // Moved to with the keyboard, a knob takes the arrows too.
    ASSERT_TRUE (input.press ("Tab"));
    ASSERT_EQ (focusedKnobs().size(), 1);
    auto* knob = e.knobFor (focusedKnobs()[0]);
    const auto before = knob->getValue();
    ASSERT_TRUE (input.press ("Up"));
    EXPECT_NE (knob->getValue(), before) << focusedKnobs()[0];
}
} // namespace

TEST_F (RealInputFocus, TheNoticesTakeTheFocusOnlyFromWhatLiesUnderThem)
{
    juce::Component window, below, above;
    kestnotices::Overlay overlay;
    // As in the plug-in's window, the events that the framework's connection read while it waited for
    // an answer (the framework asks for the pointer every so often) reach the framework; without it
    // the click could wait in the connection's queue for the next event from the server.
    tindra::WaitingXEvents waitingEvents { window };
    window.setWantsKeyboardFocus (true);
    below.setWantsKeyboardFocus (true);
    above.setWantsKeyboardFocus (true);
    window.setBounds (40, 40, 400, 300);
    for (auto* c : { &below, static_cast<juce::Component*> (&overlay), &above })
    {
        window.addAndMakeVisible (*c);
        c->setBounds (window.getLocalBounds());
    }
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&]
        { return window.isShowing() && (! WindowManager::running() || WindowManager::settled (window)); },
        30000));

    // A click makes the native window the active one.
    ASSERT_TRUE (input.click (window));
    ASSERT_TRUE (pumpUntil ([&]
        { return window.hasKeyboardFocus (true); },
        30000));

    // What lies in front of the overlay (a card opened over it) keeps the focus.
    above.grabKeyboardFocus();
    ASSERT_TRUE (above.hasKeyboardFocus (false));
    overlay.reclaimFocus();
    EXPECT_TRUE (above.hasKeyboardFocus (false));

    for (auto* under : { &below, &window })
    {
        under->grabKeyboardFocus();
        ASSERT_TRUE (under->hasKeyboardFocus (false));
        overlay.reclaimFocus();
        EXPECT_TRUE (overlay.hasKeyboardFocus (false));
    }

    // Hidden, it takes nothing.
    overlay.setVisible (false);
    below.grabKeyboardFocus();
    overlay.reclaimFocus();
    EXPECT_TRUE (below.hasKeyboardFocus (false));
    window.removeFromDesktop();
}
