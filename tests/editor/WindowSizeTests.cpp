#include "EditorFixture.h"

#include <optional>
#include <utility>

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
