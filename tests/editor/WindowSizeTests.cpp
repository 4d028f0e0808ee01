#include "EditorFixture.h"
#include "MenuRecords.h"
#include "ShrinkRefusingHost.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{
struct WindowSizeTag
{
};
} // namespace

template <>
struct TindraEditorAccess<WindowSizeTag>
{
    static TindraEditor::SaveSize& saveSize (TindraEditor& e) { return e.saveSize; }
    static juce::Component& content (TindraEditor& e) { return e.content; }
};

namespace
{
using Access = TindraEditorAccess<WindowSizeTag>;

void writeSettings (const juce::File& file, const juce::String& content)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
}

juce::String storedScale (const juce::File& file)
{
    auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return {};
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "windowScale")
            return value->getStringAttribute ("val");
    return {};
}

/** Runs the message loop until a countdown as long as the window's save countdown, started now, has
    ended: a countdown the window started before this call has then ended too, since timers of one
    length end in the order they were started. */
bool outlastTheSaveCountdown()
{
    struct Witness : public juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            ended = true;
        }
        bool ended = false;
    } witness;

    witness.startTimer (500);
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (! witness.ended && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return witness.ended;
}

juce::String settingsWith (const juce::String& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowScale\" val=\"" + value
           + "\"/>\n</PROPERTIES>\n";
}
} // namespace

struct StoredScaleCase
{
    const char* content;
    bool wrapInSettings;
    int width, height;
};

// Names the case by its stored text, so test listings stay the same from run to run.
void PrintTo (const StoredScaleCase& c, std::ostream* os)
{
    *os << '"' << c.content << '"';
}

class StoredScaleTest : public EditorFixture, public ::testing::WithParamInterface<StoredScaleCase>
{
};

TEST_P (StoredScaleTest, OpensAtTheRememberedScale)
{
    const auto& c = GetParam();
    writeSettings (home.settingsFile(), c.wrapInSettings ? settingsWith (c.content) : juce::String (c.content));

    auto& e = open();
    EXPECT_EQ (e.getWidth(), c.width) << c.content;
    EXPECT_EQ (e.getHeight(), c.height) << c.content;
}

INSTANTIATE_TEST_SUITE_P (StoredValues,
    StoredScaleTest,
    ::testing::Values (StoredScaleCase { "1", true, 960, 600 },
        StoredScaleCase { "0.75", true, 720, 450 },
        StoredScaleCase { "1.25", true, 1200, 750 },
        StoredScaleCase { "2", true, 1920, 1200 },
        StoredScaleCase { "3", true, 1920, 1200 },
        StoredScaleCase { "0.5", true, 720, 450 },
        // Not a number reads as 0, which clamps to the smallest scale.
        StoredScaleCase { "abc", true, 720, 450 },
        // Beyond the float range: checked before narrowing, so it is the default.
        StoredScaleCase { "1e39", true, 960, 600 },
        StoredScaleCase { "-1e39", true, 960, 600 },
        StoredScaleCase { "nan", true, 960, 600 },
        StoredScaleCase { "inf", true, 960, 600 },
        StoredScaleCase { "-inf", true, 960, 600 },
        // More integer or exponent digits than any scale needs: unreadable, so the default. The
        // first two overflow the framework's number reader.
        StoredScaleCase { "1e99999999999", true, 960, 600 },
        StoredScaleCase { "-1.5e-0200000000000000000000999", true, 960, 600 },
        StoredScaleCase { "0000000000000000002", true, 960, 600 },
        StoredScaleCase { "1.25e0000", true, 960, 600 },
        StoredScaleCase { "000000000000000002", true, 1920, 1200 },
        StoredScaleCase { "1.25e000", true, 1200, 750 },
        StoredScaleCase { "", false, 960, 600 },
        StoredScaleCase { "this is not XML", false, 960, 600 },
        StoredScaleCase { "<?xml version=\"1.0\"?><PROPERTIES/>", false, 960, 600 }));

TEST_F (EditorFixture, LoadAndSaveRoundTheScaleToFourDecimalsAndKeepOtherKeys)
{
    writeSettings (home.settingsFile(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"other\" val=\"kept\"/>\n</PROPERTIES>\n");

    windowsize::save ("Keelmark", 1100.0f / 960.0f);
    EXPECT_EQ (storedScale (home.settingsFile()), "1.1458");
    EXPECT_NEAR (windowsize::load ("Keelmark"), 1.1458f, 1.0e-6f);
    EXPECT_TRUE (home.settingsFile().loadFileAsString().contains ("kept"));

    windowsize::save ("Keelmark", 5.0f);
    EXPECT_EQ (storedScale (home.settingsFile()), "2.0000");
    windowsize::save ("Keelmark", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (storedScale (home.settingsFile()), "2.0000");
}

TEST_F (EditorFixture, AnUnwritableSettingsFolderIsIgnored)
{
    // A file where the folder should be: the save cannot succeed, and nothing throws or crashes.
    home.folder.getChildFile ("Orvane").replaceWithText ("in the way");
    windowsize::save ("Keelmark", 1.5f);
    EXPECT_FLOAT_EQ (windowsize::load ("Keelmark"), 1.0f);

    auto& e = open();
    e.setSize (1200, 750);
    EXPECT_EQ (e.getWidth(), 1200);
}

TEST_F (EditorFixture, OpeningWritesNothingAndABurstOfResizesWritesOnceAfterTheLast)
{
    auto& e = open();
    int saves = 0;
    auto& saveSize = Access::saveSize (e);
    const auto save = saveSize.callback;
    saveSize.callback = [&]
    {
        ++saves;
        save();
    };

    EXPECT_FALSE (saveSize.isTimerRunning());
    ASSERT_TRUE (outlastTheSaveCountdown());
    EXPECT_FALSE (home.settingsFile().exists());
    EXPECT_EQ (saves, 0);

    // No message loop runs between the resizes, so the countdown can only end after the last.
    e.setSize (1000, 625);
    e.setSize (1100, 688);
    e.setSize (1200, 750);
    EXPECT_TRUE (saveSize.isTimerRunning());

    ASSERT_TRUE (pumpUntil ([&]
        { return saves > 0; },
        30000));
    // The countdown ended with that save: nothing is left to write another.
    EXPECT_FALSE (saveSize.isTimerRunning());
    ASSERT_TRUE (outlastTheSaveCountdown());
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (storedScale (home.settingsFile()), "1.2500");
}

TEST_F (EditorFixture, ClosingBeforeTheCountdownEndsDropsTheSave)
{
    auto& e = open();
    e.setSize (1440, 900);
    ASSERT_TRUE (Access::saveSize (e).isTimerRunning());
    editor.reset();
    ASSERT_TRUE (outlastTheSaveCountdown());
    EXPECT_FALSE (home.settingsFile().exists());
}

TEST_F (EditorFixture, AHostWidthIsSavedAsItsScale)
{
    auto& e = open();
    e.setSize (1100, 688);
    Access::saveSize (e).stopTimer();
    Access::saveSize (e).timerCallback();
    EXPECT_EQ (storedScale (home.settingsFile()), "1.1458");

    // The next window opens at the saved scale.
    auto& second = open();
    EXPECT_EQ (second.getWidth(), 1100);
}

TEST_F (EditorFixture, ResizeLimitsAndRatio)
{
    auto& e = open();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 720);
    EXPECT_EQ (constrainer->getMinimumHeight(), 450);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1920);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1200);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.6);

    for (auto [w, h] : { std::pair { 400, 250 }, std::pair { 3000, 1875 }, std::pair { 1000, 900 } })
    {
        juce::Rectangle<int> bounds { 0, 0, w, h };
        constrainer->checkBounds (bounds, e.getBounds(), {}, false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 720);
        EXPECT_LE (bounds.getWidth(), 1920);
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1.6, 0.01);
    }
}

TEST_F (EditorFixture, TheContentFollowsTheWindowScale)
{
    auto& e = open();
    for (auto scale : windowsize::scales)
    {
        e.setSize (juce::roundToInt (960.0f * scale), juce::roundToInt (600.0f * scale));
        const auto* content = &Access::content (e);
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 960, 600));
        const auto corner = juce::Point<float> (960.0f, 600.0f).transformedBy (content->getTransform());
        EXPECT_NEAR (corner.x, (float) e.getWidth(), 0.51f);
        EXPECT_NEAR (corner.y, (float) e.getHeight(), 0.51f);
    }
}

struct OpeningCase
{
    float remembered;
    /** The user area of the display the window opens on; none without a display. */
    std::optional<juce::Rectangle<int>> userArea;
    int width, height;
};

TEST (OpeningScale, ARememberedScaleTooLargeForTheDisplayOpensAtTheLargestOfferedThatFits)
{
    const auto area = [] (int w, int h)
    { return std::optional<juce::Rectangle<int>> (juce::Rectangle<int> (0, 0, w, h)); };

    const OpeningCase cases[] {
        // Fits: opens as remembered, a scale of a host's width included.
        { 2.0f, area (2560, 1440), 1920, 1200 },
        { 2.0f, area (1920, 1232), 1920, 1200 },
        { 1.5f, area (1440, 932), 1440, 900 },
        { 1.1458f, area (1366, 768), 1100, 687 },
        { 1.0f, area (960, 632), 960, 600 },
        { 0.75f, area (720, 482), 720, 450 },
        // Too large: the largest offered scale that fits.
        { 2.0f, area (1600, 1000), 1440, 900 },
        { 2.0f, area (1920, 1200), 1440, 900 },
        { 2.0f, area (1919, 1232), 1440, 900 },
        { 1.5f, area (1440, 931), 1200, 750 },
        { 1.25f, area (1280, 720), 960, 600 },
        { 1.1458f, area (1024, 768), 960, 600 },
        { 2.0f, area (1024, 600), 720, 450 },
        // Not even the smallest fits: the smallest.
        { 1.0f, area (800, 480), 720, 450 },
        { 0.75f, area (640, 480), 720, 450 },
        // No display: as remembered.
        { 2.0f, std::nullopt, 1920, 1200 },
    };

    for (const auto& c : cases)
    {
        const auto scale = windowsize::openingScale (c.remembered, c.userArea);
        const auto display = c.userArea.has_value() ? c.userArea->toString() : juce::String ("no display");
        EXPECT_EQ (juce::roundToInt (960.0f * scale), c.width) << c.remembered << " on " << display;
        EXPECT_EQ (juce::roundToInt (600.0f * scale), c.height) << c.remembered << " on " << display;
    }
}

/** Sets the framework's global scale for a test's lifetime: every display then has a smaller user
    area in the window's units, as a display with fewer pixels has. */
struct ScopedGlobalScale
{
    explicit ScopedGlobalScale (float factor) { juce::Desktop::getInstance().setGlobalScaleFactor (factor); }
    ~ScopedGlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};

TEST_F (EditorFixture, AWindowOpensAtAScaleThatFitsItsDisplayAndTheRememberedScaleIsKept)
{
    const auto* large = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (large, nullptr);
    const auto largeArea = large->userArea;

    {
        // A display 1080 units wide: 100 % fits it, 125 % does not.
        const ScopedGlobalScale smaller ((float) largeArea.getWidth() / 1080.0f);
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (juce::Desktop::getMousePosition());
        ASSERT_NE (display, nullptr);
        const auto area = display->userArea;
        ASSERT_TRUE (area.getWidth() >= 960 && area.getWidth() < 1200 && area.getHeight() >= 632) << area.toString();

        const std::pair<const char*, juce::Rectangle<int>> remembered[] {
            { "2.0000", { 0, 0, 960, 600 } },
            { "1.5000", { 0, 0, 960, 600 } },
            { "1.0000", { 0, 0, 960, 600 } },
            { "0.7500", { 0, 0, 720, 450 } },
        };
        for (const auto& [stored, size] : remembered)
        {
            SCOPED_TRACE (stored);
            writeSettings (home.settingsFile(), settingsWith (stored));
            auto& e = open();
            EXPECT_EQ (e.getLocalBounds(), size);
            ASSERT_TRUE (outlastTheSaveCountdown());
            EXPECT_EQ (storedScale (home.settingsFile()), stored);
        }
    }

    // Back on the large display the remembered scale holds again.
    writeSettings (home.settingsFile(), settingsWith ("2.0000"));
    ASSERT_TRUE (windowsize::fits (2.0f, largeArea)) << largeArea.toString();
    auto& e = open();
    EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (0, 0, 1920, 1200));
}

namespace
{
/** The settings menu's window-size item for a scale. */
MenuRecord sizeItem (TindraEditor& e, float scale)
{
    return findItem (e.buildSettingsMenu(), juce::roundToInt (100.0f * scale) + 100);
}

const char* answerName (ShrinkRefusingHost::Answer answer)
{
    return answer == ShrinkRefusingHost::Answer::atOnce ? "AtOnce" : "Later";
}
} // namespace

void PrintTo (ShrinkRefusingHost::Answer answer, std::ostream* os)
{
    *os << answerName (answer);
}

/** A window held by a host that never shrinks it, answering at once or later. */
class RefusedShrinkTest : public EditorFixture, public ::testing::WithParamInterface<ShrinkRefusingHost::Answer>
{
protected:
    /** Opens the window at a remembered scale inside the host. */
    TindraEditor& openHeld (const juce::String& stored)
    {
        writeSettings (home.settingsFile(), settingsWith (stored));
        auto& e = open();
        host = std::make_unique<ShrinkRefusingHost> (e, GetParam());
        return e;
    }

    /** Picks a window size from the settings menu and lets the host answer. */
    void pick (TindraEditor& e, float scale)
    {
        e.chooseSettingsItem (juce::roundToInt (100.0f * scale) + 100);
        ASSERT_TRUE (pumpUntil ([this]
            { return ! host->answering(); },
            30000));
    }

    /** The stored scale once the save countdown started so far has ended. */
    std::string storedAfterTheCountdown()
    {
        EXPECT_TRUE (outlastTheSaveCountdown());
        return storedScale (home.settingsFile()).toStdString();
    }

    void TearDown() override
    {
        host.reset();
        EditorFixture::TearDown();
    }

    std::unique_ptr<ShrinkRefusingHost> host;
};

TEST_P (RefusedShrinkTest, APickedSizeIsRememberedWhileTheMenuTicksTheSizeTheWindowHas)
{
    auto& e = openHeld ("1.2500");
    ASSERT_EQ (e.getLocalBounds(), juce::Rectangle<int> (0, 0, 1200, 750));

    pick (e, 1.0f);
    EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (0, 0, 1200, 750));
    EXPECT_EQ (storedAfterTheCountdown(), "1.0000");
    EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (0, 0, 1200, 750));
    EXPECT_TRUE (sizeItem (e, 1.25f).ticked);
    EXPECT_FALSE (sizeItem (e, 1.0f).ticked);

    // Picking the ticked size the window kept is remembered too; picking it again changes nothing.
    pick (e, 1.25f);
    EXPECT_EQ (storedAfterTheCountdown(), "1.2500");
    pick (e, 1.25f);
    EXPECT_FALSE (Access::saveSize (e).isTimerRunning());

    // A pick made before the last one was saved gives way to it, the ticked size included.
    pick (e, 1.0f);
    pick (e, 1.25f);
    EXPECT_EQ (storedAfterTheCountdown(), "1.2500");
    pick (e, 1.0f);
    pick (e, 0.75f);
    EXPECT_EQ (storedAfterTheCountdown(), "0.7500");
    EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (0, 0, 1200, 750));

    pick (e, 1.0f);
    EXPECT_EQ (storedAfterTheCountdown(), "1.0000");

    // Closing within the countdown drops a pick like any resize.
    pick (e, 1.25f);
    ASSERT_TRUE (Access::saveSize (e).isTimerRunning());
    host.reset();
    editor.reset();
    EXPECT_EQ (storedAfterTheCountdown(), "1.0000");

    auto& next = open();
    EXPECT_EQ (next.getLocalBounds(), juce::Rectangle<int> (0, 0, 960, 600));
}

TEST_P (RefusedShrinkTest, ADragIsRememberedAsDraggedAndAGrantedPickAsBefore)
{
    auto& e = openHeld ("1.2500");

    // Growing is granted: saved as the window's size, as ever.
    pick (e, 1.5f);
    EXPECT_EQ (e.getLocalBounds(), juce::Rectangle<int> (0, 0, 1440, 900));
    EXPECT_EQ (storedAfterTheCountdown(), "1.5000");

    // A drag after the host's answer, before the save, wins over the pick.
    pick (e, 1.0f);
    EXPECT_EQ (e.getWidth(), 1440);
    host->drag (1600, 1000);
    EXPECT_EQ (storedAfterTheCountdown(), "1.6667");

    // And a drag after the pick was saved.
    pick (e, 1.25f);
    EXPECT_EQ (e.getWidth(), 1600);
    EXPECT_EQ (storedAfterTheCountdown(), "1.2500");
    host->drag (1920, 1200);
    EXPECT_EQ (storedAfterTheCountdown(), "2.0000");
    EXPECT_TRUE (sizeItem (e, 2.0f).ticked);
}

INSTANTIATE_TEST_SUITE_P (Answers,
    RefusedShrinkTest,
    ::testing::Values (ShrinkRefusingHost::Answer::atOnce, ShrinkRefusingHost::Answer::later),
    [] (const ::testing::TestParamInfo<ShrinkRefusingHost::Answer>& answerInfo)
    { return std::string (answerName (answerInfo.param)); });

TEST (PickedScale, APickHoldsThroughTheHostsAnswerAndGivesWayToAnyOtherSize)
{
    using Size = juce::Rectangle<int>;
    const Size small (960, 600), medium (1200, 750), large (1440, 900), larger (1600, 1000);

    struct Case
    {
        const char* what;
        std::vector<Size> sizes;
        float saved;
    };

    // From a medium window, 100 % is picked; then the window takes these sizes in turn.
    const Case cases[] {
        { "granted", { small }, 1.0f },
        { "kept", { small, medium }, 1.0f },
        { "kept, then granted after all", { small, medium, small, medium }, 1.0f },
        { "answered with a size of the host's own", { small, large }, 1.0f },
        { "kept, then dragged", { small, medium, larger }, 1.6667f },
        { "granted, then dragged in steps", { small, large, larger }, 1.6667f },
    };

    for (const auto& c : cases)
    {
        windowsize::PickedScale picked;
        picked.pick (1.0f, small, medium);
        for (auto size : c.sizes)
            picked.resized (size);
        EXPECT_NEAR (picked.takeScaleToSave (c.sizes.back().getWidth()), c.saved, 1.0e-4f) << c.what;
        // The save uses the pick up: the next is the window's own size again.
        EXPECT_FALSE (picked.holds()) << c.what;
        EXPECT_NEAR (picked.takeScaleToSave (1100), 1100.0f / 960.0f, 1.0e-6f) << c.what;
    }

    // Picking the size the window has: any change is a resize of its own.
    windowsize::PickedScale picked;
    picked.pick (1.25f, medium, medium);
    picked.resized (large);
    EXPECT_NEAR (picked.takeScaleToSave (1440), 1.5f, 1.0e-6f);
}
