#pragma once

#include "CanvasTravel.h"
#include "desktop/ClickFocus.h"
#include "NoticesOverlay.h"
#include "PickedScale.h"
#include "PluginProcessor.h"
#include "UpdateChecker.h"
#include "desktop/WaitingXEvents.h"
#include "WindowOpenWatcher.h"
#include "WindowSize.h"

#include "DarkKey.h"
#include "DefaultLookFallback.h"
#include "EngageKey.h"
#include "Fonts.h"
#include "FootKey.h"
#include "KitFonts.h"
#include "Layout.h"
#include "LedMeter.h"
#include "LogoView.h"
#include "LookAndFeel.h"
#include "MeterCard.h"
#include "Palette.h"
#include "PresetField.h"
#include "RoomKnob.h"
#include "SceneArt.h"
#include "SceneGeometry.h"
#include "SceneLeaf.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** Lets tests reach the window's private parts; each test file specialises it with a tag of its own. */
template <typename Tag>
struct TindraEditorAccess;

/** The plug-in's window: a 960 x 600 design canvas scaled to the window, bound to the processor. */
class TindraEditor : public juce::AudioProcessorEditor,
                     private juce::Timer,
                     private juce::AudioProcessorParameter::Listener
{
public:
    /** The design canvas that every widget lives on; painted under the window's scale transform. */
    struct Content : public juce::Component
    {
        explicit Content (TindraEditor& ownerToUse)
            : owner (ownerToUse) {}

        void paint (juce::Graphics&) override;
        /** The header's title texts and, when loaded, the wordmark's place. */
        tindra::Layout layout() const;

        TindraEditor& owner;
    };

    /** Fires once, 500 ms after the last resize of a burst, to remember the window scale. */
    struct SaveSize : public juce::Timer
    {
        void timerCallback() override;

        std::function<void()> callback;
    };

    /** What the meter card shows of the reference: smoothed correlation, presence and validity. */
    struct Readings
    {
        float correlation = 0.0f;
        float presence = 0.0f;
        bool valid = false;
    };

    /** One text item moved onto the canvas, with the region it belongs to. */
    struct PlacedText
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        int justification = juce::Justification::centredLeft;
        juce::Colour colour;
        bool flag = false;
        juce::Rectangle<float> ink;
        juce::String region;
        juce::Rectangle<float> regionBounds;
    };

    /** One shape moved onto the canvas, with the region it belongs to. */
    struct PlacedShape
    {
        juce::Rectangle<float> area;
        std::uint8_t kind = 0;
        juce::String region;
    };

    /** What one file dialog asks for. */
    struct ChooserRequest
    {
        juce::String title;
        int flags = 0;
        juce::String patterns;
        juce::File start;
    };

    /** The finish of every knob and foot key. */
    static constexpr tindrakit::Finish finish = tindrakit::Finish::pearl;
    /** The delay knob's sub-line. */
    static const juce::String delayHint;

    /** The window on a processor, checking for updates at this build's own update service. */
    explicit TindraEditor (DovaProcessor& processor);
    /** The window whose update checker asks `updateService` instead; the plug-in always uses the
        constructor above, and tests point this one at a server of their own. */
    TindraEditor (DovaProcessor& processor, orvane::update::UpdateService updateService);
    ~TindraEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void focusGained (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;
    /** Tab goes round the knobs, and a click finds no default control (the canvas asks the window). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return std::make_unique<tindra::CanvasTravel> (content); }

    //==============================================================================
    // Timer, meters and key states

    /** Stops the timer while not showing (hidden, itself or a component around it, or off the
        desktop), otherwise sets its rate (30, 15 or 4 Hz). */
    void updateTimer();
    /** Brings every key that mirrors processor state in line with it. */
    void refreshKeys();
    /** The two lines that explain a missing or silent reference; empty for a present one. */
    static juce::StringArray referenceMessage (int reference);

    //==============================================================================
    // Canvas and meter card texts

    /** The meter card's text items: 1 static, 2 live, anything else both. */
    tindra::Layout meterCardLayout (int which) const;

    //==============================================================================
    // Header actions, shortcuts and menus

    /** What every header key does when clicked, by its component name. */
    void headerKeyClicked (const juce::String& keyName);
    /** Moves to the factory preset before (delta below 1) or after the current one, wrapping. */
    void stepPreset (int delta);
    /** Shows the main menu against the anchor; with actions it ends with the preset actions. */
    void showPresetMenu (bool withActions, juce::Component& anchor);
    /** The main menu: factory presets by category, user presets and, with actions, the actions. */
    juce::PopupMenu buildMainMenu (bool withActions);
    /** Runs the main menu's item; 0 and below do nothing. */
    void chooseMainItem (int id);
    /** The presentation of the main and settings menus against an anchor. */
    juce::PopupMenu::Options menuOptions (juce::Component& anchor);
    /** Shows the settings menu against the Settings key. */
    void showSettingsMenu();
    /** Window size, MIDI, notices, about and version. */
    juce::PopupMenu buildSettingsMenu();
    /** Runs the settings menu's item. */
    void chooseSettingsItem (int id);
    /** The about alert. */
    void showAbout();
    /** The MIDI-learn menu of one parameter; empty for an ID that names none. */
    juce::PopupMenu learnMenuFor (const juce::String& paramID) const;
    /** Shows the MIDI-learn menu of one parameter at the mouse. */
    void showLearnMenu (const juce::String& paramID);
    /** Runs the MIDI-learn menu's item for a parameter. */
    void learnChosen (const juce::String& paramID, int id);
    /** Follows the MIDI-learn manager's state changes. */
    void learnStateChanged();
    /** Ends a pending MIDI learn. */
    void cancelLearn();

    //==============================================================================
    // Preset file choosers and messages

    /** Opens a file dialog; onChosen runs later with the chosen file, never on cancel. */
    void launchChooser (const ChooserRequest& request, std::function<void (const juce::File&)> onChosen);
    /** The save dialog, proposing the current preset's name in the preset folder. */
    void launchSaveChooser();
    /** The load dialog, in the preset folder. */
    void launchLoadChooser();
    /** Saves the current settings to a preset file; shows why when it fails. */
    bool savePresetFile (const juce::File& file);
    /** Loads a preset file; shows why when it fails. */
    bool loadPresetFile (const juce::File& file);
    /** A small alert with one OK button. */
    void showMessage (const juce::String& title, const juce::String& text);

    //==============================================================================
    // Inspection: drive the window by name and read back what it draws

    /** Sets a parameter in its own units, clamped to its range, as one gesture; NaN is ignored. */
    void setParam (const char* paramID, float value);
    /** Resizes the window to a scale of its design size, clamped to 0.75..2. */
    void setScale (float scale);
    /** Whether the window at that scale fits the display's user area. */
    bool sizeFits (float scale) const;
    /** Pins the meter panel to a reference state and readings; a negative reference releases it. */
    void forceMeterPanel (int reference, Readings readingsToShow);
    /** Pins the artwork's rings, line and glow levels (0..1) for good. */
    void pinMotion (float rings, float line, float glow);
    /** Where the logo's wordmark lies on the canvas. */
    juce::Rectangle<float> titleBounds() const;
    /** Appends every text item and shape of the canvas, region by region. */
    void textLayout (std::vector<PlacedText>& texts, std::vector<PlacedShape>& shapes) const;
    /** The knob of a parameter ID, or null. */
    dovakit::RoomKnob* knobFor (const juce::String& paramID) const;
    /** The 21 controls in their fixed order. */
    std::vector<juce::Component*> controls() const;
    /** The header key with that component name, or null. */
    tindra::DarkKey* keyNamed (const juce::String& name) const;
    /** The name the preset field shows. */
    juce::String presetName() const;
    /** Flips the host's bypass, as the Engage key does. */
    void toggleEngage();

private:
    template <typename Tag>
    friend struct TindraEditorAccess;

    /** The application name of the settings file that remembers the window scale. */
    static constexpr const char* settingsName = "Keelmark";

    void timerCallback() override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Builds one knob into its slot, bound to its parameter. */
    void makeKnob (std::unique_ptr<dovakit::RoomKnob>& slot,
        const char* paramID,
        tindrakit::KnobSize size,
        const juce::String& title,
        float diameter,
        juce::Point<int> centre,
        const juce::String& tooltip);

    /** The user preset name, read through the processor's lock: host threads may change it. */
    juce::String userPresetNameNow() const;

    /** Hands an address or folder to the desktop without waiting for it; a failure, now or when the
        opener ends, becomes an alert while this window is open. */
    void openOutside (const juce::String& addressOrPath, const juce::String& failureTitle, const juce::String& whereItIs);

    DovaProcessor& processorRef;
    // Before the file dialog (chooser), which draws in the framework's default fonts: it closes first.
    tindra::DefaultLookFallback defaultLookFallback;
    tindra::Fonts fonts;
    tindrakit::KitFonts kitFonts;
    std::unique_ptr<tindra::LookAndFeel> lookAndFeel;
    juce::Image wordmark;
    Content content { *this };
    SceneArt art;
    motion::SceneLeaf ringsLeft { art, "rings-l", { 288, 156, 166, 148 }, false };
    motion::SceneLeaf lineLeaf { art, "line", SceneGeometry::lineLeaf, true };
    motion::SceneLeaf ringsRight { art, "rings-r", { 510, 156, 166, 148 }, false };
    motion::LogoView logo { art, fonts, "KEELMARK" };
    motion::MeterCard card { art, [this]
        { return meterCardLayout (1); },
        [this]
        { return meterCardLayout (2); } };
    std::unique_ptr<dovakit::RoomKnob> delayKnob, rotateKnob, fineKnob, centerKnob, trimKnob;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> attachments;
    dovakit::FootKey polarityKey { kitFonts, finish, "Polarity", "POLARITY", tindra::palette().accent, true };
    dovakit::FootKey sumKey { kitFonts, finish, "Sum", "SUM", tindra::palette().accent, true };
    dovakit::FootKey nullKey { kitFonts, finish, "Null", "NULL", tindra::palette().accent, true };
    tindra::DarkKey menuKey { fonts, "Menu", tindra::Icon::menu, {} };
    tindra::DarkKey saveKey { fonts, "Save", tindra::Icon::save, {} };
    tindra::DarkKey previousKey { fonts, "Previous preset", tindra::Icon::previous, {} };
    tindra::DarkKey nextKey { fonts, "Next preset", tindra::Icon::next, {} };
    tindra::DarkKey aKey { fonts, "A", tindra::Icon::none, "A" };
    tindra::DarkKey bKey { fonts, "B", tindra::Icon::none, "B" };
    tindra::DarkKey copyKey { fonts, "A>B", tindra::Icon::none, "A>B" };
    tindra::DarkKey undoKey { fonts, "Undo", tindra::Icon::undo, {} };
    tindra::DarkKey redoKey { fonts, "Redo", tindra::Icon::redo, {} };
    tindra::DarkKey settingsKey { fonts, "Settings", tindra::Icon::settings, {} };
    tindra::DarkKey helpKey { fonts, "Help", tindra::Icon::help, {} };
    tindra::PresetField presetField { fonts };
    tindra::LedMeter inMeter { fonts, "IN" };
    tindra::LedMeter outMeter { fonts, "OUT" };
    tindra::EngageKey engageKey { fonts };
    juce::TooltipWindow tooltipWindow { this, 700 };
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    std::atomic<bool> paramsDirty { true };
    int reference = 0;
    int forcedReference = -1;
    Readings readings;
    juce::String learnTarget;
    double lastTickMs = 0.0, quietSeconds = 0.0;
    bool idle = false, motionPinned = false;
    float outputHold = 0.0f, lineTarget = 0.0f;
    int ringsFrame = 0, lineFrame = 0, tickCount = 0;
    float meterPeaks[4] {};
    double meterSeconds = 0.0;
    int scopeSequence = 0;
    motion::MeterCard::Scope scope;
    bool scopePending = false;
    int sceneWait = 0, logoWait = 0, cardWait = 0;
    SaveSize saveSize;
    bool saveArmed = false;
    windowsize::PickedScale pickedScale;
    kestnotices::Overlay notices;
    orvane::update::UpdateChecker updateChecker;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Array<juce::File> userPresets;
    tindra::ClickFocus clickFocus { content, *this };
    // What the display server reports (an area a closed menu uncovered) reaches the window even
    // when the framework's connection read it away from the host's run loop.
    tindra::WaitingXEvents waitingXEvents { *this };
    // The timer follows the window's showing, which hosts change by hiding their own window too.
    tindra::WindowOpenWatcher windowOpen { *this, [this]
        { updateTimer(); } };

    // Timer, meters and artwork
    /** One tick at a time of the high-resolution millisecond counter; tests pass their own clock. */
    void tick (double nowMs);
    /** Copies a new, complete hit-scope capture, to be handed to the card. */
    void takeScope();
    /** Brings at most one artwork group up to date (every dirty one while idle). */
    void animate();
    /** Hands ringsFrame and lineFrame to the scene tiles, repainting the ones that change. */
    void showFrames();
    /** Lights the knob that MIDI learn is waiting for. */
    void showLearnTarget();
    /** True without a bypass parameter or while it is below 0.5. */
    bool isEngaged() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TindraEditor)
};
