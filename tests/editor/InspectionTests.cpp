/*
 * Drives the plug-in window through its own inspection calls and compares what it reports with the
 * processor, the saved state and rendered pictures. The fixture opens a window before each test. A
 * test then sets parameters, forces the meter panel, pins the artwork or changes the scale, and
 * reads the result back through the text layout, the widgets or a snapshot. The timer is ticked by
 * hand with a clock the fixture keeps, so a test decides when the window catches up with the
 * engine. Rows in a table share one window, so what one row sets is still there for the next.
 */
#include "EditorFixture.h"
#include "Screenshots.h"

#include "Parameters.h"

#include <cmath>
#include <limits>

namespace
{
// Empty on purpose: it just picks a specialisation of the access template. Being in an unnamed
// namespace, it is a different type from a tag in another test file, so the specialisations cannot
// clash.
struct InspectionTag
{
};
} // namespace

// Hands out references to the window's live parts, not copies, so a test sees a change as soon as
// the window makes it.
template <>
struct TindraEditorAccess<InspectionTag>
{
    static void tick (TindraEditor& e, double nowMs) { e.tick (nowMs); }
    // 0 is the left rings, 1 the line leaf, and every other index the right rings; the index is
    // not range checked.
    static motion::SceneLeaf& tile (TindraEditor& e, int i) { return i == 0 ? e.ringsLeft : (i == 1 ? e.lineLeaf : e.ringsRight); }
    static motion::LogoView& logo (TindraEditor& e) { return e.logo; }
    static motion::MeterCard& card (TindraEditor& e) { return e.card; }
    static tindra::PresetField& presetField (TindraEditor& e) { return e.presetField; }
    static tindra::EngageKey& engageKey (TindraEditor& e) { return e.engageKey; }
};

namespace
{
using Access = TindraEditorAccess<InspectionTag>;

/** The window seen only through its inspection interface. */
class Inspected : public EditorFixture
{
protected:
    // The base set-up has to run first, then the window opens, because e() dereferences the editor
    // without a check.
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
    }

    TindraEditor& e() { return *editor; }

    // Starts from empty vectors because textLayout appends to what it is given. The shapes are
    // dropped.
    std::vector<TindraEditor::PlacedText> texts() const
    {
        std::vector<TindraEditor::PlacedText> t;
        std::vector<TindraEditor::PlacedShape> s;
        editor->textLayout (t, s);
        return t;
    }

    // Lays the window out anew on each call, so the answer is current. The region must match
    // exactly, and an unknown one gives an empty array.
    juce::StringArray textsOf (const juce::String& region) const
    {
        juce::StringArray found;
        for (const auto& t : texts())
            if (t.region == region)
                found.add (t.text);
        return found;
    }

    // The id must name an existing parameter, since the pointer that comes back is dereferenced
    // unchecked.
    float raw (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }

    /** The value the saved state holds for a parameter. */
    float saved (const char* id)
    {
        // Goes through the same bytes a host would store, so the value is checked after
        // serialising and parsing, not just in memory.
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        // NaN makes EXPECT_NEAR fail whatever the expected value, so unreadable state or a
        // parameter missing from it cannot pass as a match.
        if (xml == nullptr)
            return std::numeric_limits<float>::quiet_NaN();
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == id)
                return (float) param->getDoubleAttribute ("value");
        return std::numeric_limits<float>::quiet_NaN();
    }

    /** Ticks the timer a few times with its own clock, as the running window would. */
    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before the tick, 33.3 ms at a time, so three ticks pass 100 ms and
            // no two ticks carry the same time.
            nowMs += 1000.0 / 30.0;
            Access::tick (e(), nowMs);
        }
    }

    // Carries on across calls to ticks() within a test, so time never runs backwards for the
    // window.
    double nowMs = 1000.0;
};
} // namespace

TEST_F (Inspected, EveryParameterSetByNameIsWhatTheProcessorAndItsStateHold)
{
    struct Row
    {
        const char* id;
        float value;
        // Null for a parameter without a knob; the text and knob checks are then skipped.
        const char* region;
        juce::String shown;
    };
    const Row rows[] { { DovaParams::delay, 5.0f, "Delay", DovaParams::msText (5.0) },
        { DovaParams::fine, 0.5f, "Fine", DovaParams::oneDecimal (0.5f) + " SMP" },
        { DovaParams::rotate, 90.0f, "Rotate", DovaParams::degreesText (90.0) },
        { DovaParams::center, 440.0f, "Center", DovaParams::hzText (440.0) },
        { DovaParams::trim, -6.0f, "Trim", DovaParams::signedDb (-6.0f) },
        { DovaParams::polarity, 1.0f, nullptr, {} },
        { DovaParams::bypass, 1.0f, nullptr, {} } };

    for (const auto& row : rows)
    {
        // Nothing is reset between rows: the checks after the loop need center still at 440 and
        // polarity and bypass still on.
        e().setParam (row.id, row.value);
        EXPECT_NEAR (raw (row.id), row.value, 1.0e-3f) << row.id;
        EXPECT_NEAR (saved (row.id), row.value, 1.0e-3f) << row.id;
        if (row.region != nullptr)
        {
            // The knob shows the value line as a number over its unit.
            EXPECT_TRUE (textsOf (row.region).joinIntoString (" ").contains (row.shown)) << row.id << ": " << textsOf (row.region).joinIntoString (" | ") << " wants " << row.shown;
            EXPECT_NEAR (e().knobFor (row.id)->getValue(), row.value, 1.0e-3) << row.id;
        }
    }

    // The rotate knob names the centre it turns at.
    EXPECT_TRUE (textsOf ("Rotate").contains ("AT " + DovaParams::hzText (440.0)));
    EXPECT_TRUE (textsOf ("Delay").contains (TindraEditor::delayHint));

    // Brings the key lights in line with the parameters before they are read. Index 5 is Polarity
    // in the order that ControlsKnobsAndKeysByName fixes. The engage key is the inverse of bypass,
    // so bypass at 1 means not engaged.
    e().refreshKeys();
    EXPECT_TRUE (dynamic_cast<juce::Button*> (e().controls()[5])->getToggleState());
    EXPECT_FALSE (Access::engageKey (e()).engaged);
}

TEST_F (Inspected, SetParamClampsToTheRangeAndIgnoresWhatIsNotANumber)
{
    struct Row
    {
        const char* id;
        float before, value, after;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Finite values are clamped to the range: a delay of 50 becomes 20 and -5 becomes 0. NaN and
    // both infinities are not clamped but ignored, so the delay stays at 3 and infinity does not
    // become 20.
    const Row rows[] { { DovaParams::delay, 3.0f, 50.0f, 20.0f },
        { DovaParams::delay, 3.0f, -5.0f, 0.0f },
        { DovaParams::delay, 3.0f, nan, 3.0f },
        { DovaParams::delay, 3.0f, inf, 3.0f },
        { DovaParams::delay, 3.0f, -inf, 3.0f },
        { DovaParams::center, 500.0f, 1.0e9f, 2000.0f },
        { DovaParams::center, 500.0f, 1.0f, 40.0f },
        { DovaParams::trim, 0.0f, 99.0f, 12.0f },
        { DovaParams::fine, 0.5f, nan, 0.5f } };

    for (const auto& row : rows)
    {
        // Setting a known value first is what tells an ignored call from a clamped one.
        e().setParam (row.id, row.before);
        e().setParam (row.id, row.value);
        EXPECT_NEAR (raw (row.id), row.after, 1.0e-3f) << row.id << " " << row.value;
        EXPECT_TRUE (std::isfinite (parameter (row.id).getValue()));
    }

    // Captured after the rows have run, so the comparison is with the state they left. An unknown
    // or empty id must leave it equal.
    const auto before = processor->undoHistory.capture();
    e().setParam ("no such parameter", 1.0f);
    e().setParam ("", 1.0f);
    EXPECT_TRUE (processor->undoHistory.capture() == before);
}

TEST_F (Inspected, SetParamIsOneGestureWithAnUndoCheckpoint)
{
    // Counted relative to the start, so steps already on the stack do not matter. One call must
    // add exactly one step, and a single undo must bring the delay back to 0.
    const auto steps = processor->undoHistory.stacks.undoStack.size();
    e().setParam (DovaParams::delay, 5.0f);
    EXPECT_EQ (processor->undoHistory.stacks.undoStack.size(), steps + 1);
    processor->undoHistory.undo();
    EXPECT_NEAR (raw (DovaParams::delay), 0.0f, 1.0e-6f);
}

TEST_F (Inspected, SetScaleAndSizeFits)
{
    // The canvas is 960 by 600 at scale 1. A scale of 3 is held to 2, giving 1920 by 1200, and 0.1
    // is held to 0.75, giving 720 by 450. Keep the NaN row after the 1.0 row, whose size it
    // expects.
    const std::pair<float, juce::Point<int>> cases[] { { 3.0f, { 1920, 1200 } },
        { 0.1f, { 720, 450 } },
        { 1.25f, { 1200, 750 } },
        { 1.0f, { 960, 600 } },
        { std::numeric_limits<float>::quiet_NaN(), { 960, 600 } } };
    for (const auto& [scale, size] : cases)
    {
        e().setScale (scale);
        EXPECT_EQ (e().getWidth(), size.x) << scale;
        EXPECT_EQ (e().getHeight(), size.y) << scale;
    }

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect ({ 0, 0, 1, 1 });
    for (auto scale : windowsize::scales)
    {
        // The height needs 32 more than the scaled canvas: at 1.5 the display must offer 1440 by
        // 932. With no display found, each listed scale counts as fitting.
        const auto expected = display == nullptr
                              || (display->userArea.getWidth() >= 960.0f * scale && display->userArea.getHeight() >= 600.0f * scale + 32.0f);
        EXPECT_EQ (e().sizeFits (scale), expected) << scale;
    }
    // These two assume a display of ordinary size: 0.75 needs 720 by 482, while 100 would need
    // 96000 by 60032.
    EXPECT_TRUE (e().sizeFits (0.75f));
    EXPECT_FALSE (e().sizeFits (100.0f));
}

TEST_F (Inspected, ForcedMeterPanelShowsEachReferenceStateUntilReleased)
{
    struct Row
    {
        int reference;
        TindraEditor::Readings readings;
        std::vector<juce::String> shown;
    };
    // The reference number picks the wording: 0 not connected, 1 silent, 2 listening. While
    // listening, an invalid reading shows WAITING and a valid one shows the correlation with a
    // sign and two decimals, so 0.857 reads +0.86.
    const Row rows[] { { 0, { 0.0f, 0.0f, false }, { "REFERENCE", "NOT CONNECTED", "NO REFERENCE", "CORRELATION OFF", "OFF" } },
        { 1, { 0.0f, 0.0f, false }, { "REFERENCE", "SILENT", "REFERENCE SILENT", "CORRELATION OFF", "OFF" } },
        { 2, { 0.3f, 0.5f, false }, { "LISTENING", "TRACK", "REFERENCE", "WAITING" } },
        { 2, { 0.5f, 1.0f, true }, { "LISTENING", "TRACK", "REFERENCE", "+0.50" } },
        { 2, { 0.857f, 1.0f, true }, { "+0.86" } } };

    for (const auto& row : rows)
    {
        e().forceMeterPanel (row.reference, row.readings);
        const auto& state = Access::card (e()).state;
        EXPECT_EQ (state.reference, row.reference);
        EXPECT_EQ (state.correlationValid, row.reference == 2 && row.readings.valid);
        EXPECT_FLOAT_EQ (state.presence, row.readings.presence);

        // The timer leaves a forced panel alone, whatever the engine says.
        ticks (4);
        // The array compares whole strings, so REFERENCE SILENT does not satisfy a row that wants
        // SILENT.
        const auto shown = textsOf ("meter panel");
        for (const auto& text : row.shown)
            EXPECT_TRUE (shown.contains (text)) << row.reference << " wants " << text << " in " << shown.joinIntoString (" | ");
        EXPECT_EQ (Access::card (e()).state.reference, row.reference);
    }

    // A negative reference hands the panel back: the engine has no reference here.
    e().forceMeterPanel (-1, {});
    // The ticks let the timer refresh the released panel before it is read.
    ticks (4);
    EXPECT_EQ (Access::card (e()).state.reference, 0);
    EXPECT_TRUE (textsOf ("meter panel").contains ("NOT CONNECTED"));
}

TEST_F (Inspected, PinnedMotionLandsInTheTilesAndTheLogoAndStays)
{
    struct Row
    {
        float rings, line, glow;
        int ringsFrame, lineFrame, glowStep;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Rings run over 0 to 6, the line over 0 to 10 and the glow over 0 to 8. Half of each gives 3,
    // 5 and 4, and a line of 0.25 lands on 2. Values outside 0 to 1 go to the nearer end, so
    // 1.0e30 gives 10, and NaN gives 0.
    const Row rows[] { { 1.0f, 1.0f, 1.0f, 6, 10, 8 },
        { -1.0f, 2.0f, 0.5f, 0, 10, 4 },
        { 0.5f, 0.25f, 0.0f, 3, 2, 0 },
        { nan, 1.0e30f, nan, 0, 10, 0 } };

    for (const auto& row : rows)
    {
        e().pinMotion (row.rings, row.line, row.glow);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (Access::tile (e(), i).ringsLevel, row.ringsFrame) << i;
            // The line level belongs to the middle tile; the outer two must stay at 0 whatever is
            // pinned.
            EXPECT_EQ (Access::tile (e(), i).lineLevel, i == 1 ? row.lineFrame : 0) << i;
        }
        EXPECT_EQ (Access::logo (e()).glowStep, row.glowStep);
    }

    // Loud output does not move pinned artwork.
    e().pinMotion (0.5f, 0.5f, 0.5f);
    juce::AudioBuffer<float> buffer (4, 1600);
    juce::MidiBuffer midi;
    for (int block = 0; block < 10; ++block)
    {
        // Refilled for each block, because processBlock works in place and leaves its output in
        // the buffer.
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, (i % 2 == 0) ? 0.9f : -0.9f);
        processor->processBlock (buffer, midi);
        ticks (1);
    }
    EXPECT_EQ (Access::tile (e(), 0).ringsLevel, 3);
    EXPECT_EQ (Access::tile (e(), 1).lineLevel, 5);
    EXPECT_EQ (Access::logo (e()).glowStep, 4);
}

TEST_F (Inspected, TitleBoundsMatchTheLogosWordmark)
{
    const auto& logo = Access::logo (e());
    const auto wordmark = logo.wordmark.getBounds();
    // An empty wordmark would let the comparisons below pass without showing anything.
    ASSERT_FALSE (wordmark.isEmpty());
    const auto bounds = e().titleBounds();
    // The wordmark's own coordinates are moved by 300 and 52 and grown by half a unit on each
    // side, hence the extra 1 in width and height.
    EXPECT_FLOAT_EQ (bounds.getX(), wordmark.getX() + 300.0f - 0.5f);
    EXPECT_FLOAT_EQ (bounds.getY(), wordmark.getY() + 52.0f - 0.5f);
    EXPECT_FLOAT_EQ (bounds.getWidth(), wordmark.getWidth() + 1.0f);
    EXPECT_FLOAT_EQ (bounds.getHeight(), wordmark.getHeight() + 1.0f);
    // On the canvas it lies on the logo.
    EXPECT_TRUE (logo.getBounds().toFloat().intersects (bounds)) << bounds.toString() << " " << logo.getBounds().toString();
}

TEST_F (Inspected, TextLayoutRegionsInOrder)
{
    std::vector<TindraEditor::PlacedText> t;
    std::vector<TindraEditor::PlacedShape> s;
    e().textLayout (t, s);

    // Region names in first-seen order; a region whose widget draws no text shows only shapes.
    juce::StringArray order;
    // Texts are gathered before shapes, so a region with shapes alone ends up behind the others.
    // That is why this list is checked for names and not for order.
    for (const auto& item : t)
        order.addIfNotAlreadyThere (item.region);
    for (const auto& shape : s)
        order.addIfNotAlreadyThere (shape.region);

    // Serves twice: each name must turn up, and its position here is the rank the text items are
    // checked against. A new region with text has to be added at its place in the layout.
    const juce::StringArray expected { "header", "logo", "meter panel", "Delay", "Rotate", "Fine", "Center", "Trim", "Polarity", "Sum", "Null", "Menu", "Save", "Previous preset", "Next preset", "A", "B", "A>B", "Undo", "Redo", "Settings", "Help", "preset", "IN", "OUT", "engage" };
    for (const auto& name : expected)
        EXPECT_TRUE (order.contains (name)) << name;

    // Text items come in region order.
    int last = -1;
    for (const auto& item : t)
    {
        const auto index = expected.indexOf (item.region);
        ASSERT_GE (index, 0) << item.region;
        // Equal ranks are fine, as one region may hold several texts; going back to an earlier
        // region is not.
        EXPECT_GE (index, last) << item.region << " " << item.text;
        last = index;
        EXPECT_TRUE (item.text.isNotEmpty());
    }

    // Region bounds: the dial square for knobs, the widget's bounds for keys and the preset field,
    // nothing for the rest.
    for (const auto& item : t)
    {
        // Knobs are found by lower-case parameter id, so Delay becomes delay. Other region names
        // find no knob and fall through to the keys.
        if (auto* knob = e().knobFor (item.region.toLowerCase()))
        {
            // The centre is relative to the knob, so the knob's position is added before half the
            // diameter is taken off.
            EXPECT_EQ (item.regionBounds, juce::Rectangle<float> (knob->getX() + knob->centre.x - knob->diameter / 2, knob->getY() + knob->centre.y - knob->diameter / 2, knob->diameter, knob->diameter));
        }
        else if (auto* key = e().keyNamed (item.region))
        {
            EXPECT_EQ (item.regionBounds, key->getBounds().toFloat());
        }
        else if (item.region == "preset")
        {
            EXPECT_EQ (item.regionBounds, juce::Rectangle<float> (304, 6, 216, 28));
        }
        else if (item.region != "Polarity" && item.region != "Sum" && item.region != "Null")
        {
            EXPECT_TRUE (item.regionBounds.isEmpty()) << item.region;
        }
    }

    // Called twice, everything is there twice.
    const auto once = t.size();
    const auto shapesOnce = s.size();
    e().textLayout (t, s);
    EXPECT_EQ (t.size(), 2 * once);
    EXPECT_EQ (s.size(), 2 * shapesOnce);
}

TEST_F (Inspected, NoTextOverflowsAtAnyScale)
{
    // Puts a signed reading in the panel and delay and center at the top of their ranges before
    // the texts are measured.
    e().forceMeterPanel (2, { -0.99f, 1.0f, true });
    e().setParam (DovaParams::delay, 20.0f);
    e().setParam (DovaParams::trim, -24.0f);
    e().setParam (DovaParams::center, 2000.0f);
    for (auto scale : { 0.75f, 1.0f, 1.5f, 2.0f })
    {
        e().setScale (scale);
        for (const auto& item : texts())
        {
            // The glyphs stay inside the text's own box; a key's text inside the key.
            EXPECT_TRUE (item.area.expanded (1.0f).contains (item.ink)) << scale << " " << item.region << " '" << item.text << "' " << item.ink.toString() << " in " << item.area.toString();
            if (! item.regionBounds.isEmpty() && e().keyNamed (item.region) != nullptr)
            {
                EXPECT_TRUE (item.regionBounds.expanded (0.5f).contains (item.ink)) << item.region << " '" << item.text << "'";
            }
            // Layout coordinates are canvas units at every scale: at 2.0 the window is 1920 wide,
            // yet the ink must still lie within 960 by 600.
            EXPECT_TRUE (juce::Rectangle<float> (0, 0, 960, 600).contains (item.ink)) << item.region << " '" << item.text << "'";
        }
    }
}

TEST_F (Inspected, ControlsKnobsAndKeysByName)
{
    const auto all = e().controls();
    // Nineteen named controls plus the preset field and the engage key. It stops the test here
    // because the indexing below would run past a shorter list.
    ASSERT_EQ (all.size(), 21u);
    const char* names[] { "Delay", "Rotate", "Fine", "Center", "Trim", "Polarity", "Sum", "Null", "Menu", "Save", "Previous preset", "Next preset", "A", "B", "A>B", "Undo", "Redo", "Settings", "Help" };
    for (size_t i = 0; i < std::size (names); ++i)
    {
        ASSERT_NE (all[i], nullptr);
        EXPECT_EQ (all[i]->getName(), names[i]) << i;
    }
    EXPECT_EQ (all[19], &Access::presetField (e()));
    EXPECT_EQ (all[20], &Access::engageKey (e()));

    const char* ids[] { "delay", "rotate", "fine", "center", "trim" };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (e().knobFor (ids[i]), all[i]);
    // Ids match exactly: a capital letter or a trailing space finds nothing, and neither does a
    // parameter that has no knob.
    for (const auto* other : { "Delay", "polarity", "bypass", "", "delay " })
        EXPECT_EQ (e().knobFor (other), nullptr) << other;

    // Positions 8 to 18 are the keys that can be looked up by name; the five knobs and three
    // toggles come before them.
    for (size_t i = 8; i < 19; ++i)
        EXPECT_EQ (e().keyNamed (names[i]), all[i]);
    for (const auto* other : { "PREVIOUS PRESET", "Sum", "Polarity", "preset", "engage", "" })
        EXPECT_EQ (e().keyNamed (other), nullptr) << other;
}

TEST_F (Inspected, ToggleEngageFlipsTheBypass)
{
    ASSERT_TRUE (Access::engageKey (e()).engaged);
    // No tick follows, so the key has to change within the call itself.
    e().toggleEngage();
    EXPECT_FLOAT_EQ (parameter (DovaParams::bypass).getValue(), 1.0f);
    EXPECT_FALSE (Access::engageKey (e()).engaged);
    e().toggleEngage();
    EXPECT_FLOAT_EQ (parameter (DovaParams::bypass).getValue(), 0.0f);
    EXPECT_TRUE (Access::engageKey (e()).engaged);
}

TEST_F (Inspected, PinnedPicturesShowWhatIsPinnedAtEveryScale)
{
    e().setParam (DovaParams::delay, 1.25f);
    e().setParam (DovaParams::rotate, 60.0f);
    e().setParam (DovaParams::trim, -2.5f);
    e().forceMeterPanel (2, { 0.86f, 0.8f, true });
    e().refreshKeys();

    // The mean brightness of a canvas rectangle in a picture of the window at its scale.
    const auto brightness = [] (const juce::Image& image, juce::Rectangle<float> canvasArea, float scale)
    {
        // Canvas units become picture pixels here: at 2.0 the A key's rectangle starts at 1374, 18
        // and is 44 pixels square.
        const auto area = (canvasArea * scale).toNearestInt();
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();
        // The lower bound of 1 keeps an empty area from dividing by zero.
        return sum / juce::jmax (1, area.getWidth() * area.getHeight());
    };
    const juce::Rectangle<float> ringsMiddle { 330.0f, 190.0f, 80.0f, 80.0f };
    const juce::Rectangle<float> aKey { 687.0f, 9.0f, 22.0f, 22.0f }, bKey { 719.0f, 9.0f, 22.0f, 22.0f };

    for (auto [scale, name] : { std::pair { 0.75f, "0.75x" }, std::pair { 1.0f, "1x" }, std::pair { 1.5f, "1.5x" }, std::pair { 2.0f, "2x" } })
    {
        SCOPED_TRACE (name);
        e().setScale (scale);
        e().pinMotion (0.0f, 0.0f, 0.0f);
        // The unlit picture is taken at the same scale as the lit one, so the pinned light is what
        // differs between them.
        const auto dark = e().createComponentSnapshot (e().getLocalBounds(), true, 1.0f);
        e().pinMotion (0.6f, 0.5f, 0.7f);
        const auto image = e().createComponentSnapshot (e().getLocalBounds(), true, 1.0f);
        // Brightness is sampled by scaling canvas positions, which holds only if the picture has
        // one pixel per window unit.
        ASSERT_EQ (image.getBounds(), e().getLocalBounds());

        // The pinned light is drawn, and the slot that is edited is the lit key, each where the
        // canvas puts it at this scale.
        EXPECT_GT (brightness (image, ringsMiddle, scale), brightness (dark, ringsMiddle, scale) + 0.02)
            << brightness (image, ringsMiddle, scale) << " unlit " << brightness (dark, ringsMiddle, scale);
        EXPECT_GT (brightness (image, aKey, scale), brightness (image, bKey, scale) + 0.3)
            << "A " << brightness (image, aKey, scale) << ", B " << brightness (image, bKey, scale);

        auto file = screenshotFolder().getChildFile (juce::String ("window-pinned@") + name + ".png");
        // FileOutputStream appends to an existing file, so an older picture has to go first or the
        // new one would land behind it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
