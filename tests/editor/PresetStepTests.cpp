/*
 * Checks stepping through the factory presets, both through the editor's Next and Previous preset
 * keys and by direct calls to tindra::presetStepTarget. The key test starts each row from a
 * factory program or a loaded user preset, clicks, then compares the program, the name shown and
 * the parameter values with DovaPresets::all(). The direct tests pass steps and orders that the
 * keys do not produce. A program number is an index into DovaPresets::all(), whereas a step moves
 * along the menu order.
 */
#include "EditorFixture.h"
#include "PresetStepping.h"

#include "Parameters.h"
#include "PresetFile.h"
#include "Presets.h"

#include <limits>

namespace
{
// An empty type that only selects the TindraEditorAccess specialization below, keeping it distinct
// from those made for other tags.
struct PresetStepTag
{
};
} // namespace

template <>
struct TindraEditorAccess<PresetStepTag>
{
    static tindra::PresetField& presetField (TindraEditor& e) { return e.presetField; }
};

namespace
{
using Access = TindraEditorAccess<PresetStepTag>;

/** The program number of a factory preset's name. */
int programNamed (const juce::String& name)
{
    const auto& all = DovaPresets::all();
    for (size_t i = 0; i < all.size(); ++i)
        if (name == all[i].name)
            return (int) i;
    // No preset has this name. Callers must not use the result as an index before checking it.
    return -1;
}

class PresetKeys : public EditorFixture
{
protected:
    // The value in the parameter's own units (7 for 7 ms), not the host's 0 to 1 range.
    float real (const juce::String& id) { return processor->apvts.getRawParameterValue (id)->load(); }

    juce::StringArray fieldTexts()
    {
        std::vector<TindraEditor::PlacedText> texts;
        std::vector<TindraEditor::PlacedShape> shapes;
        editor->textLayout (texts, shapes);
        juce::StringArray found;
        for (const auto& t : texts)
            if (t.region == "preset")
                found.add (t.text);
        return found;
    }

    /** The window names the preset in its field and the settings are the preset's. */
    void expectShowing (const juce::String& name, const juce::String& origin)
    {
        // The name is checked in three places, since they could disagree: the editor, the field
        // component and the text laid out for drawing, which is in capitals. The origin is matched
        // as given, so callers pass it in capitals.
        EXPECT_EQ (editor->presetName(), name);
        EXPECT_EQ (Access::presetField (*editor).preset, name);
        EXPECT_TRUE (fieldTexts().contains (name.toUpperCase())) << fieldTexts().joinIntoString (" | ");
        EXPECT_TRUE (fieldTexts().contains (origin)) << fieldTexts().joinIntoString (" | ");
    }

    /** A user preset file named Kick Fix with the delay at 7 ms, loaded. */
    void loadKickFix()
    {
        const auto file = DovaPresetFile::ensureDefaultFolder().getChildFile ("Kick Fix.keelmarkpreset");
        // Saved on the first call only; later calls in a test load the same file again. Apart from
        // the delay, it holds whatever settings were current when it was saved.
        if (! file.existsAsFile())
        {
            editor->setParam (DovaParams::delay, 7.0f);
            ASSERT_TRUE (DovaPresetFile::save (*processor, file).ok);
        }
        // Moves the delay away from 7 first, so that reading 7 afterwards proves the load set it.
        editor->setParam (DovaParams::delay, 1.0f);
        ASSERT_TRUE (editor->loadPresetFile (file));
        ASSERT_NEAR (real (DovaParams::delay), 7.0f, 1.0e-3f);
    }
};

TEST_F (PresetKeys, StepThroughTheFactoryPresetsAndWrap)
{
    auto& e = open();
    const auto user = juce::String ("Kick Fix");
    const struct
    {
        juce::String start;
        const char* key;
        juce::String shown;
    } rows[] {
        { "Init", "Next preset", "Bass / DI to Amp" },
        { "Init", "Previous preset", "Guitar / Amp and DI" },
        { "Guitar / Amp and DI", "Next preset", "Init" },
        { "Guitar / Amp and DI", "Previous preset", "Guitar / Close and Sub" },
        // From a user preset: to the first and the last in menu order.
        { user, "Next preset", "Init" },
        { user, "Previous preset", "Guitar / Amp and DI" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ((row.start + " " + row.key).toStdString());
        if (row.start == user)
        {
            loadKickFix();
            expectShowing (user, "USER");
        }
        else
        {
            processor->setCurrentProgram (programNamed (row.start));
        }

        click (*e.keyNamed (row.key));
        const auto program = programNamed (row.shown);
        // Stops the test on a mismatch, before the number is used as an index below.
        ASSERT_EQ (processor->getCurrentProgram(), program);
        expectShowing (row.shown, "FACTORY");

        // Every setting is the preset's, the ones it leaves out at rest.
        const auto& values = DovaPresets::all()[(size_t) program].values;
        for (auto* parameter : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || ranged->getParameterID() == DovaParams::bypass)
                continue;
            // The default comes as 0 to 1 and is converted, because the preset's values and real()
            // are in the parameter's units.
            auto expected = ranged->convertFrom0to1 (ranged->getDefaultValue());
            for (const auto& [id, value] : values)
                if (ranged->getParameterID() == id)
                    expected = value;
            EXPECT_NEAR (real (ranged->getParameterID()), expected, 1.0e-3f) << ranged->getParameterID();
        }
    }

    // One undo goes back to the user preset, its name included.
    loadKickFix();
    click (*e.keyNamed ("Next preset"));
    click (*e.keyNamed ("Undo"));
    expectShowing (user, "USER");
    // The delay shows that undo restored the settings as well as the name.
    EXPECT_NEAR (real (DovaParams::delay), 7.0f, 1.0e-3f);
}

juce::String stepName (int current, bool user, int delta)
{
    // The target is a program number, or negative when there is nothing to step to, which becomes
    // "none" here.
    const auto target = tindra::presetStepTarget (DovaPresets::menuOrder(), current, user, delta);
    return target < 0 ? juce::String ("none") : juce::String (DovaPresets::all()[(size_t) target].name);
}

TEST (PresetStep, StepsTheKeysCannotTake)
{
    // The keys step by one from a program the processor knows; outside code may ask for more.
    const struct
    {
        // With 13 presets, a step of 14 from position 0 lands on 14 mod 13 = 1, and -27 lands on
        // -27 + 39 = 12, the last.
        int current;
        bool user;
        int delta;
        const char* expected;
    } cases[] = {
        { 5, true, 0, "Guitar / Amp and DI" }, // below 1 steps back
        { 99, false, 1, "Bass / DI to Amp" }, // an unknown program counts as the first
        { 0, false, 14, "Bass / DI to Amp" },
        { 0, false, -27, "Guitar / Amp and DI" },
        { 3, false, std::numeric_limits<int>::max(), "Init" }, // no overflow: (3 + 2^31 - 1) mod 13 = 0
        { 3, false, std::numeric_limits<int>::min(), "Drums / Snare Bottom" }, // (3 - 2^31) mod 13 = 5
    };

    for (const auto& c : cases)
        EXPECT_EQ (stepName (c.current, c.user, c.delta), juce::String (c.expected)) << c.current << " " << c.user << " " << c.delta;
}

TEST (PresetStep, FollowsTheMenuOrderNotTheIndex)
{
    // Program 0 sits at position 1, so one step on gives program 2, not 1. Stepping back from
    // program 4, at position 0, wraps to the last entry, 2.
    const std::vector<int> order { 4, 0, 2 };
    EXPECT_EQ (tindra::presetStepTarget (order, 0, false, 1), 2);
    EXPECT_EQ (tindra::presetStepTarget (order, 4, false, -1), 2);
    EXPECT_EQ (tindra::presetStepTarget (order, 2, false, 1), 4);
    // From a user preset the current program is ignored: the step gives the first entry, 4, where
    // a factory start at 0 gave 2.
    EXPECT_EQ (tindra::presetStepTarget (order, 0, true, 1), 4);
    // An empty order has no target, whichever kind of preset the step starts from.
    EXPECT_EQ (tindra::presetStepTarget ({}, 0, false, 1), -1);
    EXPECT_EQ (tindra::presetStepTarget ({}, 0, true, -1), -1);
}
} // namespace
