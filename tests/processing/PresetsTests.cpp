/*
 * Checks the factory programs as a static list, with names, categories and a menu order, and then
 * as changes made to a live processor. The first two tests read DovaPresets directly; the others
 * get a fresh processor from ProcessorFixture. Its set() moves parameters without a gesture, so
 * the undo entries counted here come from setCurrentProgram() and resetToDefaults(). The program
 * index and the user preset name travel with the values, and a tag string carries one or the other
 * into the undo history.
 */
#include "PluginProcessor.h"
#include "support/FactoryProgramNames.h"
#include "ProcessorFixture.h"
#include "Presets.h"

#include <gtest/gtest.h>

#include <thread>

using ProgramsTest = ProcessorFixture;

TEST (FactoryPresets, NamesAndCategories)
{
    const auto& names = testdata::factoryProgramNames;
    const auto& all = DovaPresets::all();
    ASSERT_EQ (all.size(), names.size());

    DovaProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 13);

    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_STREQ (all[i].name, names[i]);
        EXPECT_EQ (processor.getProgramName ((int) i), juce::String (names[i]));
        EXPECT_GT (std::strlen (all[i].notes), 0u);
    }

    // Thirteen programs make 0 to 12 valid; 13 and -1 are the nearest indexes outside that range,
    // and both must give an empty name.
    for (const int outside : { 13, -1 })
        EXPECT_TRUE (processor.getProgramName (outside).isEmpty());

    EXPECT_TRUE (DovaPresets::categoryOf (all[0]).isEmpty());
    EXPECT_EQ (DovaPresets::categoryOf (all[5]), juce::String ("Drums"));
}

TEST (FactoryPresets, MenuGroupsByCategoryInOrderOfFirstAppearance)
{
    // Categories that interleave, as the factory list does not: a grouping that ignored them, or
    // sorted them by name, would fail here.
    const std::vector<DovaPresets::Preset> mixed {
        { "Drums / A", {}, "" }, { "Plain", {}, "" }, { "Bass / B", {}, "" },
        { "Drums / C", {}, "" }, { "Other plain", {}, "" }, { "Bass / D", {}, "" },
    };
    // Plain entries 1 and 4 lead, then Drums with 0 and 3 because it appears before Bass, then
    // Bass with 2 and 5. Sorting by name would put 2 and 5 ahead of 0 and 3.
    EXPECT_EQ (DovaPresets::menuOrderOf (mixed), (std::vector<int> { 1, 4, 0, 3, 2, 5 }));
    EXPECT_TRUE (DovaPresets::menuOrderOf ({}).empty());

    // The factory menu: every preset once, the uncategorised first, then each category in one
    // run, categories in order of first appearance, list order within each.
    const auto& all = DovaPresets::all();
    const auto& order = DovaPresets::menuOrder();
    // Equal sizes complete the proof that no preset is lost: the loop lets no category open twice
    // and no index repeat within a run, so the indexes are distinct and must cover the whole list.
    ASSERT_EQ (order.size(), all.size());

    juce::StringArray seen;
    juce::String current;
    auto previous = -1;

    for (const auto index : order)
    {
        ASSERT_GE (index, 0);
        ASSERT_LT (index, (int) all.size());
        const auto category = DovaPresets::categoryOf (all[(size_t) index]);

        // The isEmpty() part opens the first run even when it is uncategorised: its empty category
        // equals the initial value of current and would otherwise pass unrecorded.
        if (category != current || seen.isEmpty())
        {
            EXPECT_FALSE (seen.contains (category)) << category << " appears in two runs";
            EXPECT_FALSE (category.isEmpty() && ! seen.isEmpty()) << "uncategorised after a category";
            seen.add (category);
            current = category;
            // Indexes need to rise only within a run. The next category may start lower, as in the
            // mixed list above, where 4 is followed by 0.
            previous = -1;
        }

        EXPECT_GT (index, previous) << category;
        previous = index;
    }

    juce::StringArray firstAppearance;
    for (const auto& preset : all)
        if (DovaPresets::categoryOf (preset).isNotEmpty())
            firstAppearance.addIfNotAlreadyThere (DovaPresets::categoryOf (preset));

    seen.removeString ({});
    EXPECT_EQ (seen, firstAppearance);
}

TEST_F (ProgramsTest, EachProgramSetsItsValuesAndDefaultsTheRest)
{
    struct Values { float polarity, delay, fine, rotate, center, trim; };
    const Values rest { 0.0f, 0.0f, 0.0f, 0.0f, 120.0f, 0.0f };

    const struct { int program; Values expected; } cases[] = {
        { 0, rest },
        { 1, { 0.0f, 2.0f, 0.0f, 0.0f, 120.0f, 0.0f } },
        { 2, { 1.0f, 0.0f, 0.0f, 0.0f, 120.0f, 0.0f } },
        { 3, { 0.0f, 0.0f, 0.0f, 90.0f, 60.0f, 0.0f } },
        { 6, { 0.0f, 1.0f, 0.0f, 0.0f, 60.0f, 0.0f } },
        { 8, { 0.0f, 2.26757383f, 0.0f, 0.0f, 120.0f, 0.0f } },
        { 9, { 1.0f, 1.24716556f, 0.0f, 0.0f, 120.0f, 0.0f } },
        { 11, { 0.0f, 0.294784606f, 0.0f, 0.0f, 120.0f, 0.0f } },
        { 12, { 0.0f, 2.0f, 0.0f, 45.0f, 300.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        // Start away from every value so defaults are really written.
        set ("polarity", 1.0f);
        set ("delay", 9.0f);
        set ("fine", 0.5f);
        set ("rotate", 170.0f);
        set ("center", 1500.0f);
        set ("trim", 6.0f);

        processor.setCurrentProgram (c.program);
        EXPECT_EQ (processor.getCurrentProgram(), c.program);

        const auto& e = c.expected;
        // Polarity is a switch and reads back as exactly 0 or 1. The others pass through the 0 to
        // 1 range and back, which can cost some float precision, hence the tolerances.
        EXPECT_EQ (real ("polarity"), e.polarity) << c.program;
        EXPECT_NEAR (real ("delay"), e.delay, 2.0e-5f) << c.program;
        EXPECT_NEAR (real ("fine"), e.fine, 1.0e-6f) << c.program;
        EXPECT_NEAR (real ("rotate"), e.rotate, 1.0e-4f) << c.program;
        EXPECT_NEAR (real ("center"), e.center, 1.0e-2f) << c.program;
        EXPECT_NEAR (real ("trim"), e.trim, 1.0e-5f) << c.program;
    }

    // Read from the preset itself, the delay has not gone through the parameter's conversion, so
    // the float value of 100 / 44.1, about 2.26757, can be compared exactly.
    EXPECT_EQ (DovaPresets::all()[8].values[0].second, 100.0f / 44.1f);
}

TEST_F (ProgramsTest, OutOfRangeProgramsChangeNothing)
{
    processor.setCurrentProgram (3);
    // Moves the state off what program 3 set, so that applying program 3 again in answer to a bad
    // index would show in capture().
    set ("trim", -2.0f);
    const auto before = processor.undoHistory.capture();
    const auto entries = processor.undoHistory.stacks.undoStack.size();

    for (const int index : { 13, -1 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 3) << index;
        EXPECT_EQ (processor.undoHistory.capture(), before) << index;
        EXPECT_EQ (processor.undoHistory.stacks.undoStack.size(), entries) << index;
    }
}

TEST_F (ProgramsTest, InitAtDefaultsWritesNothingButClearsTheUserPresetName)
{
    processor.setUserPresetName ("Mine");
    ChangeCounter counter (processor);

    processor.setCurrentProgram (0);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (counter.gestures, 0);
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());
    // The checkpoint holds the old tag, so Undo can bring the name back.
    ASSERT_EQ (processor.undoHistory.stacks.undoStack.size(), 1u);
    EXPECT_EQ (processor.undoHistory.stacks.undoStack[0].tag, juce::String ("user:Mine"));
}

TEST_F (ProgramsTest, ValuesWithinTheToleranceAreLeftAlone)
{
    auto& delay = param ("delay");
    const auto target = delay.convertTo0to1 (2.0f);
    delay.setValueNotifyingHost (target + 5.0e-8f);
    const auto before = delay.getValue();

    ChangeCounter counter (processor);
    processor.setCurrentProgram (1);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (delay.getValue(), before);
}

TEST_F (ProgramsTest, BypassSurvivesProgramsAndReset)
{
    set ("bypass", 1.0f);

    processor.setCurrentProgram (12);
    EXPECT_EQ (real ("bypass"), 1.0f);
    processor.resetToDefaults();
    EXPECT_EQ (real ("bypass"), 1.0f);
    // Program 12 sets a delay of 2 ms, so a zero here shows that the reset really ran while bypass
    // kept its value.
    EXPECT_EQ (real ("delay"), 0.0f);
}

TEST_F (ProgramsTest, EachProgramChangeIsOneUndoStepThatRestoresTheTag)
{
    processor.setCurrentProgram (1);
    processor.setUserPresetName ("Tuned");
    set ("trim", -4.0f);

    // Records the second undo step, holding the tag user:Tuned, the trim of -4 and the 2 ms of
    // program 1. The name and the trim were set without a gesture and made no step of their own.
    processor.setCurrentProgram (3);
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());

    processor.undoHistory.undo();
    EXPECT_EQ (processor.getUserPresetName(), juce::String ("Tuned"));
    EXPECT_NEAR (real ("trim"), -4.0f, 1.0e-5f);
    EXPECT_NEAR (real ("delay"), 2.0f, 2.0e-5f);
    EXPECT_NEAR (real ("rotate"), 0.0f, 1.0e-5f);

    processor.undoHistory.undo();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_NEAR (real ("delay"), 0.0f, 1.0e-6f);

    // The first Redo goes back to the state named Tuned, the second to program 3, whose tag clears
    // the name again.
    processor.undoHistory.redo();
    processor.undoHistory.redo();
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_NEAR (real ("rotate"), 90.0f, 1.0e-4f);
}

TEST_F (ProgramsTest, ResetToDefaultsIsOneUndoStep)
{
    processor.setCurrentProgram (10);
    set ("polarity", 1.0f);
    for (const auto* id : { "delay", "fine", "trim" })
        set (id, 0.5f);
    processor.setUserPresetName ("Tuned");

    const auto entries = processor.undoHistory.stacks.undoStack.size();
    processor.resetToDefaults();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());
    EXPECT_EQ (processor.presetTag(), juce::String ("program:0"));
    EXPECT_EQ (processor.undoHistory.stacks.undoStack.size(), entries + 1);

    // Every parameter back at the layout's default, not merely at what capture() reads.
    for (auto* p : processor.getParameters())
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1.0e-6f) << p->getName (32);

    // The tag recorded names the user preset, which takes the place of the program.
    processor.undoHistory.undo();
    EXPECT_EQ (processor.getUserPresetName(), juce::String ("Tuned"));
    EXPECT_NEAR (real ("center"), 300.0f, 1.0e-2f);
    EXPECT_NEAR (real ("trim"), 0.5f, 1.0e-5f);
}

TEST_F (ProgramsTest, ProgramFromAHostThreadRecordsNoUndoStep)
{
    // Program changes made on the test's own thread record steps, but one from another thread
    // applies the values without a checkpoint. Joining first keeps the reads below from racing
    // with it.
    std::thread host ([this] { processor.setCurrentProgram (2); });
    host.join();

    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_EQ (real ("polarity"), 1.0f);
    EXPECT_TRUE (processor.undoHistory.stacks.undoStack.empty());
}

TEST_F (ProgramsTest, PresetTags)
{
    // The start columns hold the state before the tag, the last two the state after. A user tag
    // sets the name and leaves the program; a program tag clears the name and falls back to 0 when
    // its number is unusable. The longest number is 2^64 + 1, which a wrapping parser would take
    // for program 1. A tag with neither prefix changes nothing.
    const struct { const char* tag; const char* startName; int startProgram; const char* name; int program; } cases[] = {
        { "user:Kick", "", 5, "Kick", 5 },
        { "user:", "Old", 5, "", 5 },
        { "user:a:user:b", "", 0, "a:user:b", 0 },
        { "program:7", "Old", 2, "", 7 },
        { "program:99", "Old", 2, "", 0 },
        { "program:-1", "", 2, "", 0 },
        { "program:x", "", 2, "", 0 },
        { "program:99999999999", "", 2, "", 0 },
        { "program:18446744073709551617", "", 2, "", 0 },
        { "", "Old", 2, "Old", 2 },
        { "User:Kick", "Old", 2, "Old", 2 },
    };

    for (const auto& c : cases)
    {
        processor.setUserPresetName (c.startName);
        // Written directly, since setCurrentProgram() would clear the name just set.
        processor.currentProgram = c.startProgram;
        processor.applyPresetTag (c.tag);
        EXPECT_EQ (processor.getUserPresetName(), juce::String (c.name)) << c.tag;
        EXPECT_EQ (processor.getCurrentProgram(), c.program) << c.tag;
    }

    // The other direction: without a name the tag gives the program, and a name takes precedence
    // over it.
    processor.setUserPresetName ("");
    processor.currentProgram = 4;
    EXPECT_EQ (processor.presetTag(), juce::String ("program:4"));
    processor.setUserPresetName ("Bass take");
    EXPECT_EQ (processor.presetTag(), juce::String ("user:Bass take"));
}
