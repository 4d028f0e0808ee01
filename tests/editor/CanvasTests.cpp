/*
 * Checks what the editor's content paints for a given clip, where the title and wordmark sit, and
 * what the meter card's texts say. CanvasTest opens a window and wraps it in Access, through which
 * the tests reach the content, the card and the tick. The paint tests compare single pixels
 * against a sentinel colour, the layout tests read positions and strings without painting, and the
 * last test plays audio through the processor and writes pictures to disk. Access holds a
 * reference to the window, so it is made after the window opens and dropped before the fixture's
 * teardown.
 */
#include "EditorFixture.h"

#include <CanvasBands.h>
#include <Palette.h>

#include <cmath>

// Only picks out the specialisation below, so it needs no definition.
struct CanvasTag;

/** The canvas, the tick and the timer state the card's texts read. */
template <>
struct TindraEditorAccess<CanvasTag>
{
    TindraEditor& e;

    TindraEditor::Content& content() { return e.content; }
    // The caller supplies the time, so a test can run the window's clock in step with the audio it
    // feeds.
    void tick (double nowMs) { e.tick (nowMs); }
    motion::MeterCard& card() { return e.card; }
    const juce::Image& wordmark() const { return e.wordmark; }
};

namespace
{
using Access = TindraEditorAccess<CanvasTag>;
const auto& colours = tindra::palette();
// Opaque magenta. A pixel that still has this colour after a paint was not touched by it.
const juce::Colour sentinel { 0xffff00ff };

// Keeps the layout's order, so comparing two of these lists checks the order of the texts as well
// as their words.
juce::StringArray textsOf (const tindra::Layout& l)
{
    juce::StringArray s;
    for (const auto& t : l.texts)
        s.add (t.text);
    return s;
}

// The bands meet at rows 40 and 544: the header is rows 0 to 39, the scene 40 to 543, the footer
// from 544 on. A clip is x, y, width, height, so { 0, 39, 960, 2 } covers rows 39 and 40 and
// touches header and scene, while { 0, 543, 10, 2 } covers 543 and 544 and touches scene and
// footer. An empty clip touches nothing, even inside the scene.
TEST (CanvasBands, AClipPaintsOnlyTheBandsItTouches)
{
    struct Case
    {
        juce::Rectangle<int> clip;
        bool header, scene, footer;
    };
    const Case cases[] = {
        { { 0, 0, 960, 600 }, true, true, true },
        { { 300, 200, 100, 100 }, false, true, false }, // wholly inside the scene
        { { 0, 0, 960, 40 }, true, false, false },
        { { 0, 39, 960, 2 }, true, true, false },
        { { 0, 40, 960, 1 }, false, true, false }, // the first row of the scene
        { { 0, 544, 960, 56 }, false, false, true },
        { { 0, 543, 10, 2 }, false, true, true },
        { { 960, 100, 20, 20 }, false, false, false }, // beyond the right edge
        { { -20, 100, 20, 20 }, false, false, false },
        { { 100, 100, 0, 0 }, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clip.toString());
        const auto b = canvasbands::touchedBy (c.clip);
        EXPECT_EQ (b.header, c.header);
        EXPECT_EQ (b.scene, c.scene);
        EXPECT_EQ (b.footer, c.footer);
    }
}

class CanvasTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Has to come before the next line, which dereferences the editor.
        open();
        access = std::make_unique<Access> (Access { *editor });
    }

    void TearDown() override
    {
        access.reset();
        EditorFixture::TearDown();
    }

    /** The content painted at scale 1 into a sentinel-filled image, clipped to a canvas area. */
    juce::Image paintClipped (juce::Rectangle<int> clip)
    {
        // One pixel per canvas unit, so the tests can use canvas coordinates as pixel positions.
        juce::Image image (juce::Image::RGB, 960, 600, true);
        juce::Graphics g (image);
        // Filled before the clip is set: afterwards the fill would reach only the clip, and the
        // pixels outside it would not hold the sentinel.
        g.fillAll (sentinel);
        g.reduceClipRegion (clip);
        // Calls paint directly, which draws the content alone and none of its child components.
        access->content().paint (g);
        return image;
    }

    std::unique_ptr<Access> access;
};

TEST_F (CanvasTest, ARepaintInsideTheSceneLeavesHeaderAndFooterAlone)
{
    const auto image = paintClipped ({ 300, 200, 100, 100 });
    EXPECT_NE (image.getPixelAt (350, 250), sentinel) << "the scene is drawn behind the children";
    EXPECT_EQ (image.getPixelAt (350, 150), sentinel) << "outside the clip";

    const auto header = paintClipped ({ 0, 0, 960, 40 });
    EXPECT_EQ (header.getPixelAt (700, 20), colours.canvas);
    EXPECT_EQ (header.getPixelAt (700, 300), sentinel);

    const auto footer = paintClipped ({ 0, 544, 960, 56 });
    EXPECT_EQ (footer.getPixelAt (400, 570), colours.canvas);
    // The separators: white at 0.16 over black.
    const auto separator = footer.getPixelAt (346, 570);
    // 0.16 of 255 is 40.8, so about 41; the tolerance leaves room for rounding in the blend.
    EXPECT_NEAR (separator.getRed(), 41, 2);
    EXPECT_EQ (separator, footer.getPixelAt (786, 570));
    EXPECT_EQ (footer.getPixelAt (346, 550), colours.canvas) << "separators run from y 554 to 590";
    EXPECT_EQ (footer.getPixelAt (400, 300), sentinel);
}

TEST_F (CanvasTest, TitleFitsTheHeaderAndTheWordmarkKeepsItsAspect)
{
    const auto l = access->content().layout();
    ASSERT_EQ (l.texts.size(), 2u);
    const auto& brand = l.texts[0];
    const auto& product = l.texts[1];

    EXPECT_EQ (brand.text, "TAVRIN");
    EXPECT_TRUE (brand.font.isBold());
    EXPECT_EQ (brand.colour, colours.text);
    EXPECT_EQ (brand.area.getPosition(), juce::Point<float> (24.0f, 21.0f));
    EXPECT_FLOAT_EQ (brand.area.getHeight(), 14.0f);
    // The box is the text width rounded up plus one unit: a width of 41.3 gives 43.
    EXPECT_FLOAT_EQ (brand.area.getWidth(), std::ceil (brand.font.getStringWidthFloat ("TAVRIN")) + 1.0f);

    EXPECT_EQ (product.text, "KEELMARK");
    EXPECT_FALSE (product.font.isBold());
    EXPECT_EQ (product.colour, colours.textDim);
    // The gap between the words is one space in the product's font, and the second box then takes
    // all the room up to x 234.
    EXPECT_FLOAT_EQ (product.area.getX(), 24.0f + brand.area.getWidth() + product.font.getStringWidthFloat (" "));
    EXPECT_FLOAT_EQ (product.area.getRight(), 234.0f);
    EXPECT_FLOAT_EQ (brand.font.getHeight(), product.font.getHeight());

    // Both words in the largest size that fits, on a quarter-unit grid.
    const auto size = brand.font.getHeight();
    EXPECT_LE (size, 9.5f);
    EXPECT_GE (size, 7.5f);
    // 8.25 times 4 is 33 and passes; 8.3 times 4 is 33.2, which rounds to 33 and fails.
    EXPECT_FLOAT_EQ (std::round (size * 4.0f), size * 4.0f);
    EXPECT_LE (24.0f + brand.font.getStringWidthFloat ("TAVRIN ") + product.font.getStringWidthFloat ("KEELMARK"), 234.0f);
    for (const auto& t : l.texts)
        EXPECT_FALSE (t.flag);

    const auto& mark = access->wordmark();
    // Stops here without an image, as its height is the divisor in the width check below.
    ASSERT_TRUE (mark.isValid()) << "the wordmark is embedded";
    ASSERT_EQ (l.shapes.size(), 1u);
    EXPECT_EQ (l.shapes[0].kind, 0);
    EXPECT_EQ (l.shapes[0].area.getPosition(), juce::Point<float> (24.0f, 8.0f));
    EXPECT_FLOAT_EQ (l.shapes[0].area.getHeight(), 10.0f);
    // Height is fixed at 10 and the width follows: a 200 by 20 image would be 100 wide.
    EXPECT_FLOAT_EQ (l.shapes[0].area.getWidth(), (float) mark.getWidth() * 10.0f / (float) mark.getHeight());
}

TEST_F (CanvasTest, CardTextsFollowTheForcedReferenceState)
{
    struct Case
    {
        int reference;
        // With reference 2, the last field decides whether a number is shown at all: false gives
        // WAITING, true gives the first field with two decimals. A positive value gets a plus
        // sign, zero gets none.
        TindraEditor::Readings readings;
        juce::String state, first, second, readout;
    };
    const Case cases[] = {
        { 0, {}, "NOT CONNECTED", "NO REFERENCE", "CORRELATION OFF", "OFF" },
        { 1, {}, "SILENT", "REFERENCE SILENT", "CORRELATION OFF", "OFF" },
        { 2, { 0.0f, 1.0f, false }, "LISTENING", "TRACK", "REFERENCE", "WAITING" },
        { 2, { 0.857f, 1.0f, true }, "LISTENING", "TRACK", "REFERENCE", "+0.86" },
        { 2, { 0.0f, 1.0f, true }, "LISTENING", "TRACK", "REFERENCE", "0.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.readout);
        editor->forceMeterPanel (c.reference, c.readings);
        const auto s = editor->meterCardLayout (1);
        const auto l = editor->meterCardLayout (2);
        EXPECT_EQ (s.texts[1].text, c.state);
        EXPECT_EQ (s.texts[2].text, c.first);
        EXPECT_EQ (s.texts[3].text, c.second);
        EXPECT_EQ (l.texts[0].text, c.readout);

        auto both = textsOf (s);
        both.addArray (textsOf (l));
        // Part 0 is the whole card: the texts of part 1 followed by those of part 2.
        EXPECT_EQ (textsOf (editor->meterCardLayout (0)), both);
    }
}

TEST_F (CanvasTest, ShiftDistanceAndListenReadTheProcessor)
{
    // Builds the layout anew on each call, so every check sees the processor as it is at that
    // moment.
    auto live = [this]
    { return textsOf (editor->meterCardLayout (2)); };
    EXPECT_EQ (live()[1], "0.0 SMP");
    EXPECT_EQ (live()[2], "0.0 CM / 0.0 IN");
    EXPECT_EQ (live()[3], "TRACK");

    editor->setParam (DovaParams::delay, 2.0f);
    editor->setParam (DovaParams::fine, 0.5f);
    // 2 ms at 48 kHz is 96 samples, and fine adds its half sample.
    EXPECT_EQ (live()[1], "96.5 SMP");
    // 96.5 samples last 2.01 ms, in which sound at about 343 m/s travels 69.0 cm.
    EXPECT_EQ (live()[2], "69.0 CM / 27.1 IN");

    processor->listenMode.store ((int) ListenMode::nullTest);
    EXPECT_EQ (live()[3], "NULL");
    EXPECT_EQ (editor->meterCardLayout (2).texts[3].colour, colours.text);

    // Before the host has set a rate the readouts use 48 kHz; at 96 kHz the shift doubles.
    processor->setRateAndBufferSizeDetails (96000.0, 512);
    // 2 ms is now 192 samples, while fine counts in samples and does not grow with the rate. The
    // sum of 192.5 is shown without decimals.
    EXPECT_EQ (live()[1], "192 SMP");
    processor->setRateAndBufferSizeDetails (0.0, 512);
    EXPECT_EQ (live()[1], "96.5 SMP");
}

/** Where screenshots go: build/screenshots, beside the folder of the test executables. */
juce::File screenshotFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getParentDirectory()
                      .getChildFile ("screenshots");
    folder.createDirectory();
    return folder;
}

void save (const juce::Image& image, const juce::String& name)
{
    auto file = screenshotFolder().getChildFile (name);
    // A FileOutputStream opened on an existing file writes at its end, so the picture of an
    // earlier run has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}

TEST_F (CanvasTest, LiveWindowScreenshots)
{
    // A click track on the main input, the same clicks 24 samples later on the sidechain.
    processor->prepareToPlay (48000.0, 1600);
    // 1600 samples at 48 kHz last a thirtieth of a second, the same as one step of the clock
    // below. The loop writes channels 0 to 3: the main pair, then the sidechain pair.
    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 1600);
    juce::MidiBuffer midi;
    double now = 1000.0;
    // Counts on across the blocks, so a burst that straddles two of them has no seam.
    std::int64_t n = 0;
    // 75 blocks are 120000 samples, or 2.5 seconds; with a click every 7200 samples (150 ms) that
    // starts 17 of them.
    for (int t = 0; t < 75; ++t)
    {
        // processBlock works in place, so the buffer still holds the output of the block before.
        buffer.clear();
        for (int i = 0; i < 1600; ++i, ++n)
        {
            // A short decaying burst per click, so the correlation window holds energy.
            const auto burst = [] (std::int64_t k)
            { return k >= 0 && k % 7200 < 240 ? 0.7f * std::exp (-(float) (k % 7200) / 40.0f) * std::sin ((float) (k % 7200) * 0.3f) : 0.0f; };
            buffer.setSample (0, i, burst (n));
            buffer.setSample (1, i, burst (n));
            // For the first 24 samples the argument is negative and burst returns silence; the
            // sidechain's first click starts at n = 24, half a millisecond late.
            buffer.setSample (2, i, burst (n - 24));
            buffer.setSample (3, i, burst (n - 24));
        }
        processor->processBlock (buffer, midi);
        now += 1000.0 / 30.0;
        access->tick (now);
    }
    // Without a valid scope and correlation the pictures would not show the live card, so none are
    // written.
    ASSERT_TRUE (access->card().scope.valid);
    ASSERT_TRUE (access->card().state.correlationValid);

    for (auto scale : { 1.0f, 2.0f, 0.75f, 1.5f })
    {
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (960.0f * scale));
        save (image, "editor-live-" + juce::String (scale) + "x.png");
    }

    // The two states that a running click track cannot show are forced instead.
    for (auto reference : { 0, 1 })
    {
        editor->forceMeterPanel (reference, {});
        save (editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f), "editor-reference-" + juce::String (reference) + "-2x.png");
    }
}
} // namespace
