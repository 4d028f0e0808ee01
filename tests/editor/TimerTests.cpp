#include "EditorFixture.h"
#include "editor/WindowClosings.h"

#include <cmath>
#include <functional>

struct TimerTag;

/** The timer's state and the widgets it drives. */
template <>
struct TindraEditorAccess<TimerTag>
{
    TindraEditor& e;

    void tick (double nowMs) { e.tick (nowMs); }
    void timerFires() { e.timerCallback(); }
    int reference() const { return e.reference; }
    TindraEditor::Readings readings() const { return e.readings; }
    bool idle() const { return e.idle; }
    int ringsFrame() const { return e.ringsFrame; }
    int lineFrame() const { return e.lineFrame; }
    int timerInterval() const { return e.isTimerRunning() ? e.getTimerInterval() : 0; }
    motion::MeterCard& card() { return e.card; }
    motion::LogoView& logo() { return e.logo; }
    motion::SceneLeaf& tile (int i) { return i == 0 ? e.ringsLeft : i == 1 ? e.lineLeaf
                                                                           : e.ringsRight; }
    tindra::LedMeter& meter (bool output) { return output ? e.outMeter : e.inMeter; }
    tindra::DarkKey& undoKey() { return e.undoKey; }
    tindra::DarkKey& redoKey() { return e.redoKey; }
    tindra::DarkKey& key (bool b) { return b ? e.bKey : e.aKey; }
    tindra::PresetField& presetField() { return e.presetField; }
    dovakit::FootKey& sumKey() { return e.sumKey; }
    dovakit::FootKey& polarityKey() { return e.polarityKey; }
    tindra::EngageKey& engageKey() { return e.engageKey; }
    juce::String& learnTarget() { return e.learnTarget; }
};

namespace
{
using Access = TindraEditorAccess<TimerTag>;

float linear (float dB) { return std::pow (10.0f, dB / 20.0f); }

// Records the areas a component asks to repaint, in its own coordinates.
struct RepaintLog : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>> areas;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back ({ 0, 0, 100000, 100000 });
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}

    int count (juce::Rectangle<int> area) const { return (int) std::count (areas.begin(), areas.end(), area); }
};

// The card strip (SHIFT, DISTANCE, LISTEN) in the card's own coordinates.
const juce::Rectangle<int> cardStrip { 0, 176, 324, 40 };

/** A window on a prepared processor, ticked by a clock of its own at 30 Hz while audio is fed in. */
class TimerTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Blocks of a 30th of a second, one per tick.
        processor->prepareToPlay (48000.0, 1600);
        open();
        access = std::make_unique<Access> (Access { *editor });
    }

    void TearDown() override
    {
        access.reset();
        EditorFixture::TearDown();
    }

    /** One tick a 30th of a second after the previous one. */
    void tick()
    {
        nowMs += 1000.0 / 30.0;
        access->tick (nowMs);
    }

    /** A 30th of a second of audio and then one tick: the track and the reference are the
        same 1 kHz sine at their own levels (0 for silence); clicks replace the sine by one
        impulse per 150 ms, the reference 24 samples late. */
    void run (int ticks, float track, float ref, bool clicks = false)
    {
        constexpr int block = 1600;
        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), block);
        juce::MidiBuffer midi;
        for (int t = 0; t < ticks; ++t)
        {
            buffer.clear();
            for (int i = 0; i < block; ++i, ++sample)
            {
                float a = 0.0f, b = 0.0f;
                if (clicks)
                {
                    a = sample % 7200 == 0 ? track : 0.0f;
                    b = (sample - 24) % 7200 == 0 && sample >= 24 ? ref : 0.0f;
                }
                else
                {
                    const auto s = std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) sample / 48000.0);
                    a = track * (float) s;
                    b = ref * (float) s;
                }
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.setSample (c, i, c < 2 ? a : b);
            }
            processor->processBlock (buffer, midi);
            tick();
        }
    }

    /** Ticks while the output peaks steadily at a level, fed straight into the meter block. */
    void holdOutput (int ticks, float peak)
    {
        for (int t = 0; t < ticks; ++t)
        {
            processor->engine.meters.outPeak[0].store (peak);
            processor->engine.meters.outPeak[1].store (peak);
            tick();
        }
    }

    RepaintLog& logCardRepaints()
    {
        auto log = std::make_unique<RepaintLog>();
        auto& ref = *log;
        access->card().setCachedComponentImage (log.release());
        ref.areas.clear();
        return ref;
    }

    std::unique_ptr<Access> access;
    double nowMs = 1000.0;
    std::int64_t sample = 0;
};

TEST_F (TimerTest, PeaksAccumulateAcrossTicksAndAreTakenOnce)
{
    auto& m = processor->engine.meters;
    m.outPeak[0].store (0.5f);
    m.inPeak[1].store (0.25f);
    tick(); // the first tick animates; the meters wait for the next one
    EXPECT_EQ (m.outPeak[0].load(), 0.0f) << "taken by exchange";
    EXPECT_EQ (m.inPeak[1].load(), 0.0f);
    EXPECT_FLOAT_EQ (access->meter (true).leftDb, -100.0f);

    m.outPeak[0].store (0.1f);
    tick(); // the meter tick pushes the larger peak of both ticks
    EXPECT_NEAR (access->meter (true).leftDb, -6.0206f, 1e-3f);
    EXPECT_NEAR (access->meter (false).rightDb, -12.041f, 1e-3f);
    EXPECT_FLOAT_EQ (access->meter (true).rightDb, -100.0f);

    // Nothing new for two ticks: the display falls for the time of both at 26 dB per second.
    tick();
    tick();
    EXPECT_NEAR (access->meter (true).leftDb, -6.0206f - 26.0f * 2.0f / 30.0f, 1e-3f);
}

TEST_F (TimerTest, EmptySidechainReadsNotConnectedAndKeepsTheLineDark)
{
    processor->releaseResources();
    processor->getBus (true, 1)->enable (false);
    processor->prepareToPlay (48000.0, 1600);
    ASSERT_FALSE (processor->sidechainConnected());

    run (60, 0.5f, 0.5f);
    EXPECT_EQ (access->reference(), 0);
    EXPECT_FALSE (access->readings().valid);
    EXPECT_EQ (access->readings().presence, 0.0f);
    EXPECT_EQ (access->lineFrame(), 0);
    EXPECT_EQ (access->card().state.reference, 0);
    EXPECT_FALSE (access->card().state.correlationValid);
    EXPECT_GT (access->ringsFrame(), 0) << "the output still lights the rings";
}

TEST_F (TimerTest, PresenceFallsToZeroWithinTwoSecondsOfTheLastReferenceSound)
{
    run (30, 0.5f, 0.5f);
    EXPECT_EQ (access->reference(), 2);
    EXPECT_NEAR (access->readings().presence, (-6.02f + 48.0f) / 48.0f, 0.01f);
    EXPECT_TRUE (access->readings().valid);
    EXPECT_NEAR (access->readings().correlation, 1.0f, 0.01f);

    int ticks = 0;
    while (access->readings().presence > 0.0f && ticks < 200)
    {
        run (1, 0.5f, 0.0f);
        ++ticks;
    }
    EXPECT_LE (ticks, 60);
    EXPECT_EQ (access->reference(), 2) << "silent only after 4 s";
}

TEST_F (TimerTest, CorrelatedReferenceLightsTheLineUnlessBypassed)
{
    run (90, 0.5f, 0.5f);
    EXPECT_EQ (access->lineFrame(), 10);
    EXPECT_EQ (access->tile (1).lineLevel, 10);
    EXPECT_EQ (access->tile (0).lineLevel, 0) << "only the middle tile shows the line";
    EXPECT_TRUE (access->card().state.correlationValid);
    EXPECT_NEAR (access->card().state.correlation, 1.0f, 0.01f);

    editor->toggleEngage();
    run (30, 0.5f, 0.5f);
    EXPECT_EQ (access->lineFrame(), 0);
    EXPECT_FALSE (access->engageKey().engaged);
}

TEST_F (TimerTest, OutputLevelTableDrivesRingsAndGlow)
{
    struct Case
    {
        float dB;
        int rings;
        int glow;
    };
    const Case cases[] = { { -6.0f, 6, 8 }, { -24.0f, 3, 4 }, { -42.0f, 0, 0 }, { -60.0f, 0, 0 }, { 0.0f, 6, 8 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dB);
        holdOutput (120, linear (c.dB));
        EXPECT_EQ (access->ringsFrame(), c.rings);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (access->tile (i).ringsLevel, c.rings);
        EXPECT_EQ (access->logo().glowStep, c.glow);
    }
}

TEST_F (TimerTest, ARingsTargetAtThreeAndAHalfDoesNotAlternate)
{
    // 6 x level = 3.5 at -21 dBFS; the output wobbles half a decibel either side.
    holdOutput (60, linear (-21.0f));
    const auto settled = access->ringsFrame();
    EXPECT_TRUE (settled == 3 || settled == 4);

    auto& tile = access->tile (0);
    auto log = std::make_unique<RepaintLog>();
    auto& repaints = *log;
    tile.setCachedComponentImage (log.release());
    repaints.areas.clear();
    for (int i = 0; i < 60; ++i)
    {
        holdOutput (1, linear (i % 2 == 0 ? -20.5f : -21.5f));
        EXPECT_EQ (access->ringsFrame(), settled);
    }
    EXPECT_TRUE (repaints.areas.empty()) << "the tiles are not repainted either";
}

TEST_F (TimerTest, OneArtworkGroupPerAnimationTick)
{
    // A loud output makes the scene and the logo dirty at once: the scene goes first, the logo
    // on the next animation tick.
    processor->engine.meters.outPeak[0].store (1.0f);
    tick();
    EXPECT_EQ (access->ringsFrame(), 6);
    EXPECT_EQ (access->logo().glowStep, 0);
    tick(); // a meter tick: no animation
    EXPECT_EQ (access->logo().glowStep, 0);
    tick();
    EXPECT_EQ (access->logo().glowStep, 8);
}

TEST_F (TimerTest, IdleAfterAQuietSecondWithTheArtworkDarkAndAwakeAtTheFirstPeak)
{
    juce::Component window;
    window.setSize (960, 600);
    window.addAndMakeVisible (*editor);
    window.addToDesktop (0);
    window.setVisible (true);
    editor->updateTimer();
    ASSERT_EQ (access->timerInterval(), 33);

    // 1.2 s of silence.
    run (36, 0.0f, 0.0f);
    EXPECT_TRUE (access->idle());
    EXPECT_EQ (access->timerInterval(), 250);

    // Below -70 dBFS it stays asleep; the first peak above wakes it at once.
    processor->engine.meters.outPeak[1].store (3.1e-4f);
    tick();
    EXPECT_TRUE (access->idle());
    processor->engine.meters.refPeak.store (3.2e-4f);
    tick();
    EXPECT_FALSE (access->idle());
    EXPECT_EQ (access->timerInterval(), 33);

    window.removeChildComponent (editor.get());
}

TEST_F (TimerTest, LitArtworkDelaysIdle)
{
    holdOutput (30, 1.0f);
    ASSERT_EQ (access->ringsFrame(), 6);

    // The held output fades over about 1.3 s; idle waits for the rings to go dark.
    int ticks = 0;
    while (! access->idle() && ticks < 300)
    {
        tick();
        ++ticks;
        if (access->idle())
        {
            EXPECT_EQ (access->ringsFrame(), 0);
        }
    }
    EXPECT_TRUE (access->idle());
    EXPECT_GT (ticks, 31);
}

TEST_F (TimerTest, TimerRateFollowsTheWindowAndTheDisplayScale)
{
    juce::Component window;
    window.setSize (1920, 1200);
    window.addAndMakeVisible (*editor);
    window.addToDesktop (0);
    window.setVisible (true);

    struct Case
    {
        int width;
        float displayScale;
        int interval;
    };
    // A display scale reaches the editor as the host's scale factor, a transform on the window.
    const Case cases[] = { { 960, 1.0f, 33 }, { 960, 2.0f, 66 }, { 1200, 1.0f, 33 }, { 1440, 1.0f, 33 }, { 1600, 1.0f, 66 }, { 720, 2.0f, 33 }, { 960, 1.6f, 66 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.displayScale));
        editor->setTransform (juce::AffineTransform::scale (c.displayScale));
        editor->setSize (c.width, c.width * 600 / 960);
        editor->updateTimer();
        EXPECT_EQ (access->timerInterval(), c.interval);
    }

    editor->setVisible (false);
    EXPECT_EQ (access->timerInterval(), 0) << "a hidden window stops its timer";
    window.removeChildComponent (editor.get());
}

TEST_F (TimerTest, TheTimerRunsOnlyWhileEveryComponentAroundTheWindowShowsOnTheDesktop)
{
    // As a host holds the view: its own window, and a component of its own inside that around the view.
    juce::Component hostWindow, holder;
    hostWindow.setSize (960, 600);
    holder.setSize (960, 600);
    hostWindow.addAndMakeVisible (holder);
    holder.addAndMakeVisible (*editor);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    ASSERT_TRUE (editor->isShowing());
    ASSERT_GT (access->timerInterval(), 0);

    for (const auto& c : windowClosings (hostWindow, holder))
    {
        SCOPED_TRACE (c.what);
        c.close();
        if (! c.toldAtOnce)
            access->timerFires();
        EXPECT_EQ (access->timerInterval(), 0) << "the timer runs on while the window is closed";

        c.reopen();
        EXPECT_GT (access->timerInterval(), 0) << "the timer stays stopped once the window is open again";
    }

    holder.removeChildComponent (editor.get());
}

TEST_F (TimerTest, RedoIsEnabledAfterUndoAndDisabledByTheNextKnobMove)
{
    editor->setParam (DovaParams::delay, 5.0f);
    editor->refreshKeys();
    EXPECT_TRUE (access->undoKey().isEnabled());
    EXPECT_FALSE (access->redoKey().isEnabled());

    processor->undoHistory.undo();
    editor->refreshKeys();
    EXPECT_TRUE (access->redoKey().isEnabled());
    EXPECT_FALSE (access->undoKey().isEnabled());

    // A knob drag: a gesture on the parameter.
    editor->setParam (DovaParams::fine, 0.5f);
    EXPECT_TRUE (access->redoKey().isEnabled()) << "keys follow at the next refresh";
    tick();
    EXPECT_FALSE (access->redoKey().isEnabled());
    EXPECT_TRUE (access->undoKey().isEnabled());
}

TEST_F (TimerTest, PresetFieldShowsTheUserPresetOrTheFactoryProgram)
{
    processor->setCurrentProgram (2);
    tick();
    EXPECT_EQ (access->presetField().preset, processor->getProgramName (2));
    EXPECT_EQ (access->presetField().origin, "FACTORY");

    const auto xml = processor->userPresetXml();
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (processor->loadUserPresetState (*xml, "Kick Fix"));
    tick();
    EXPECT_EQ (access->presetField().preset, "Kick Fix");
    EXPECT_EQ (access->presetField().origin, "USER");

    processor->setCurrentProgram (0);
    tick();
    EXPECT_EQ (access->presetField().preset, processor->getProgramName (0));
    EXPECT_EQ (access->presetField().origin, "FACTORY");
}

TEST_F (TimerTest, KeysMirrorSlotPolarityAndListenMode)
{
    processor->selectCompareSlot (DovaProcessor::Slot::B);
    editor->setParam (DovaParams::polarity, 1.0f);
    tick();
    EXPECT_TRUE (access->key (true).lit);
    EXPECT_FALSE (access->key (false).lit);
    EXPECT_TRUE (access->polarityKey().getToggleState());

    // Off to sum repaints the card strip once and lights SUM.
    auto& log = logCardRepaints();
    processor->listenMode.store ((int) ListenMode::sum);
    editor->refreshKeys();
    EXPECT_TRUE (access->sumKey().getToggleState());
    EXPECT_EQ (log.count (cardStrip), 1);
    editor->refreshKeys();
    EXPECT_EQ (log.count (cardStrip), 1);
}

TEST_F (TimerTest, ParameterChangesRepaintTheCardStripAtTheNextTick)
{
    tick(); // takes the flag the construction left
    auto& log = logCardRepaints();
    tick();
    EXPECT_EQ (log.count (cardStrip), 0);
    editor->setParam (DovaParams::delay, 1.0f);
    tick();
    EXPECT_EQ (log.count (cardStrip), 1);
    EXPECT_EQ (editor->meterCardLayout (2).texts[1].text, "48.0 SMP");
}

TEST_F (TimerTest, LearningLightsOnlyTheTargetKnobUntilLearned)
{
    auto& learn = processor->midiLearn;
    access->learnTarget() = DovaParams::trim;
    learn.setState (MidiLearnManager::State::listening);
    tick();
    EXPECT_TRUE (editor->knobFor (DovaParams::trim)->learning);
    EXPECT_FALSE (editor->knobFor (DovaParams::delay)->learning);

    learn.setState (MidiLearnManager::State::learned);
    tick();
    EXPECT_FALSE (editor->knobFor (DovaParams::trim)->learning);

    access->learnTarget() = DovaParams::polarity;
    learn.setState (MidiLearnManager::State::listening);
    tick();
    for (auto* id : { DovaParams::delay, DovaParams::rotate, DovaParams::fine, DovaParams::center, DovaParams::trim })
        EXPECT_FALSE (editor->knobFor (id)->learning) << id;
    learn.setState (MidiLearnManager::State::idle);
}

TEST_F (TimerTest, EachNewHitScopeCaptureReachesTheCardOnce)
{
    run (40, 0.5f, 0.5f, true);
    auto& scope = access->card().scope;
    ASSERT_TRUE (scope.valid);
    EXPECT_NEAR (scope.trackPeak, 0.5f, 0.05f);
    EXPECT_NEAR (scope.referencePeak, 0.5f, 0.05f);

    // The card's overlay is dropped once per capture, so the traces are drawn afresh.
    for (int i = 0; i < 6; ++i)
        tick();
    access->card().overlay = juce::Image (juce::Image::RGB, 4, 4, true);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_TRUE (access->card().overlay.isValid()) << "no new capture, nothing redrawn";
    run (10, 0.5f, 0.5f, true);
    EXPECT_FALSE (access->card().overlay.isValid());
}

TEST_F (TimerTest, AForcedPanelIsLeftAloneByTheTicks)
{
    editor->forceMeterPanel (1, { 0.3f, 0.4f, false });
    run (30, 0.5f, 0.5f);
    EXPECT_EQ (access->reference(), 1);
    EXPECT_FLOAT_EQ (access->readings().presence, 0.4f);
    EXPECT_EQ (access->card().state.reference, 1);

    editor->forceMeterPanel (-1, {});
    run (8, 0.5f, 0.5f);
    EXPECT_EQ (access->reference(), 2);
    EXPECT_EQ (access->card().state.reference, 2);
}
} // namespace
