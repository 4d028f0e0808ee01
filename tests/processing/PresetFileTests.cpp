/*
 * Exercises DovaPresetFile from choosing a file name to reading a preset back into a processor.
 * The first tests cover plain name rules. The later ones use a fixture that supplies a processor
 * and a presets folder, write files there, and compare the returned outcome (ok, message, file)
 * with exact expectations. Checking comes first because loading rests on it: a refused file must
 * leave processor state and undo history alone, while an accepted one becomes a single undo step.
 * The last tests cover raw bytes, unreadable files and saving after a state that held no settings.
 */
#include "NumberTexts.h"
#include "PluginProcessor.h"
#include "ProcessorFixture.h"
#include "PresetFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
    // Every test here runs with HOME in a fresh temporary folder.
    class PresetFileTest : public ProcessorFixture
    {
    protected:
        // The presets folder is created below home.folder, so a test can call write() at once.
        // Tests that need a missing or blocked folder build their own path under this one.
        void SetUp() override
        {
            folder = home.folder.getChildFile ("presets");
            folder.createDirectory();
        }

        // Replaces what the named file held before, so one name can be reused within a loop. The
        // text goes out without a byte order mark and with plain "\n" line ends. For ASCII text
        // the file size therefore equals the string length, which the size limit cases depend on.
        juce::File write (const juce::String& name, const juce::String& text)
        {
            auto f = folder.getChildFile (name);
            f.replaceWithText (text, false, false, "\n");
            return f;
        }

        // Must stay declared before folder and outlive the test body, since folder points inside
        // it and the default preset folder is also expected to resolve below it.
        TemporaryHome home;
        juce::File folder;
    };

    // A complete preset with two valid settings. It is pure ASCII, so good.length() is also its
    // size in bytes; a non-ASCII character here would shift the padded files of the size limit
    // test off their exact sizes.
    const juce::String good = R"(<?xml version="1.0" encoding="UTF-8"?>
<Keelmark program="2" product="Keelmark" productName="Tavrin Keelmark" presetFormat="1" presetName="x">
  <PARAM id="delay" value="5.0"/>
  <PARAM id="trim" value="-6.0"/>
</Keelmark>
)";
}

TEST (PresetFileNames, WithExtension)
{
    // The temporary directory only supplies an absolute path, which juce::File needs. Nothing is
    // created on disk, as the functions tested here work on names alone.
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // An ending is swapped for the preset extension only when it looks like a file type: letters
    // alone, at most 16 characters with the dot. "take.wav" loses ".wav", but "take.mp3" and
    // "a.b-c" keep theirs because of the digit and the hyphen. Just the last ending counts, so
    // "notes.tar.gz" becomes "notes.tar" plus the extension. A name already ending in the preset
    // extension, in either case, stays untouched.
    const struct { const char* given; const char* expected; } cases[] = {
        { "take.wav", "take.keelmarkpreset" },
        { "Lead take.01", "Lead take.01.keelmarkpreset" }, // a take number is part of the name
        { "Kick.v2", "Kick.v2.keelmarkpreset" },
        { "Kick.V10", "Kick.V10.keelmarkpreset" },
        { "take.mp3", "take.mp3.keelmarkpreset" },
        { "Kick.", "Kick..keelmarkpreset" },
        { "notes.tar.gz", "notes.tar.keelmarkpreset" },
        { "a.b-c", "a.b-c.keelmarkpreset" },
        { "plain", "plain.keelmarkpreset" },
        { "Loud.KEELMARKPRESET", "Loud.KEELMARKPRESET" },
        { "x.abcdefghijklmnop", "x.abcdefghijklmnop.keelmarkpreset" }, // 17 characters with the dot
        { "x.abcdefghijklmno", "x.keelmarkpreset" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DovaPresetFile::withExtension (dir.getChildFile (c.given)).getFileName(), juce::String (c.expected)) << c.given;

    // An empty File stays empty instead of turning into a file named by the extension alone, so
    // save() can still recognise that nothing was chosen.
    EXPECT_EQ (DovaPresetFile::withExtension (juce::File()), juce::File());
    EXPECT_TRUE (DovaPresetFile::hasPresetExtension (dir.getChildFile ("a.KeelmarkPreset")));
    // The extension has to be the last one in the name; having it in the middle is not enough.
    EXPECT_FALSE (DovaPresetFile::hasPresetExtension (dir.getChildFile ("a.keelmarkpreset.xml")));
}

TEST (PresetFileNames, SuggestedFileName)
{
    // The part after the last " / " is used, so "A / B / C" gives "C". A slash without spaces
    // around it does not split: in "Kick: in/out" the colon and slash are dropped as unfit for
    // file names, leaving "Kick inout". When nothing remains, as after "Drums / ", the fallback is
    // "My preset".
    const struct { const char* preset; const char* expected; } cases[] = {
        { "Bass / DI to Amp", "DI to Amp" },
        { "Init", "Init" },
        { "   ", "My preset" },
        { "", "My preset" },
        { "Drums / ", "My preset" },
        { "A / B / C", "C" },
        { "  Kick: in/out  ", "Kick inout" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DovaPresetFile::suggestedFileName (c.preset), juce::String (c.expected)) << c.preset;
}

TEST_F (PresetFileTest, DefaultFolderFollowsTheDocumentsFolder)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                              .getChildFile ("Orvane/Keelmark/Presets");
    EXPECT_EQ (DovaPresetFile::defaultFolder(), expected);
    EXPECT_TRUE (DovaPresetFile::defaultFolder().isAChildOf (home.folder));
    // Asking for the default folder must not create it. This has to be checked before
    // ensureDefaultFolder() on the next line, which does.
    EXPECT_FALSE (expected.exists());
    EXPECT_TRUE (DovaPresetFile::ensureDefaultFolder().isDirectory());
}

TEST_F (PresetFileTest, CheckRefusesWithExactMessages)
{
    // Starts with the quote that closes the file name, so the cases below join it to an opening
    // quote and a name.
    const juce::String damaged = "\" is damaged or incomplete, so it was not loaded.";
    const juce::String noSettings = "\" has no Tavrin Keelmark settings in it, so it was not loaded.";

    // Padding plus preset comes to exactly 1048576 bytes, the largest size accepted. The next file
    // is one byte longer and must be refused. Leading spaces before the XML declaration do not
    // make a file damaged.
    write ("limit.keelmarkpreset", juce::String::repeatedString (" ", 1048576 - good.length()) + good);
    write ("over.keelmarkpreset", juce::String::repeatedString (" ", 1048577 - good.length()) + good);
    folder.getChildFile ("empty.keelmarkpreset").create();

    // An empty text means the file was prepared above or is meant to be missing; an empty message
    // means the check must succeed. To pass, a file needs at least one PARAM with an id and a
    // finite decimal value, so " 1.5e-3 " counts while "0x10", "nan" and blanks do not. For
    // another product's preset the message uses productName, then product, and falls back to the
    // plain "not a preset" wording when neither says anything.
    const struct { const char* name; juce::String text; juce::String message; } cases[] = {
        { "Good.KEELMARKPRESET", good, {} },
        { "limit.keelmarkpreset", {}, {} },
        { "take.xml", good, "\"take.xml\" is not a Tavrin Keelmark preset. Tavrin Keelmark presets end in .keelmarkpreset." },
        { "missing.keelmarkpreset", {}, "\"missing.keelmarkpreset\" could not be found." },
        { "empty.keelmarkpreset", {}, "\"empty.keelmarkpreset\" is empty, so it was not loaded." },
        { "over.keelmarkpreset", {}, "\"over.keelmarkpreset\" is too large to be a preset, so it was not loaded." },
        { "cut.keelmarkpreset", good.substring (0, good.indexOf ("</Keelmark>")), "\"cut.keelmarkpreset" + damaged },
        { "garbage.keelmarkpreset", "not xml at all", "\"garbage.keelmarkpreset" + damaged },
        { "bomb.keelmarkpreset", R"(<!DOCTYPE Keelmark [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;&a;">]><Keelmark><PARAM id="delay" value="1"/></Keelmark>)", "\"bomb.keelmarkpreset" + damaged },
        { "pi.keelmarkpreset", R"(<Keelmark><?x?>text<PARAM id="delay" value="1"/></Keelmark>)", "\"pi.keelmarkpreset" + damaged },
        { "repeated.keelmarkpreset", R"(<Keelmark><PARAM id="delay" value="1" value="2"/></Keelmark>)", "\"repeated.keelmarkpreset" + damaged },
        { "external.keelmarkpreset", R"(<!DOCTYPE Keelmark SYSTEM "/etc/passwd"><Keelmark><PARAM id="delay" value="1"/></Keelmark>)", "\"external.keelmarkpreset" + damaged },
        { "selfclosing.keelmarkpreset", R"(<Keelmark product="Keelmark" program="1"/>)", "\"selfclosing.keelmarkpreset" + noSettings },
        { "other.keelmarkpreset", R"(<Keelmark product="Other" productName="Other Thing"><PARAM id="delay" value="1"/></Keelmark>)", "\"other.keelmarkpreset\" is a preset for Other Thing, so it was not loaded." },
        { "otherid.keelmarkpreset", R"(<Keelmark product="Other"><PARAM id="delay" value="1"/></Keelmark>)", "\"otherid.keelmarkpreset\" is a preset for Other, so it was not loaded." },
        { "foreign.keelmarkpreset", R"(<Foreign><PARAM id="delay" value="1"/></Foreign>)", "\"foreign.keelmarkpreset\" is not a Tavrin Keelmark preset, so it was not loaded." },
        // Tag names are compared exactly, as loading reads them.
        { "lower.keelmarkpreset", R"(<keelmark><param id="delay" value="1"/></keelmark>)", "\"lower.keelmarkpreset\" is not a Tavrin Keelmark preset, so it was not loaded." },
        { "lowerparam.keelmarkpreset", R"(<Keelmark><param id="delay" value="1"/></Keelmark>)", "\"lowerparam.keelmarkpreset" + noSettings },
        { "emptyname.keelmarkpreset", R"(<Foreign productName=""><PARAM id="delay" value="1"/></Foreign>)", "\"emptyname.keelmarkpreset\" is not a Tavrin Keelmark preset, so it was not loaded." },
        { "exponent.keelmarkpreset", R"(<Keelmark><PARAM id="delay" value=" 1.5e-3 "/></Keelmark>)", {} },
        { "letters.keelmarkpreset", R"(<Keelmark><PARAM id="delay" value="abc"/></Keelmark>)", "\"letters.keelmarkpreset" + noSettings },
        { "hex.keelmarkpreset", R"(<Keelmark><PARAM id="delay" value="0x10"/></Keelmark>)", "\"hex.keelmarkpreset" + noSettings },
        { "blank.keelmarkpreset", R"(<Keelmark><PARAM id="delay" value="  "/></Keelmark>)", "\"blank.keelmarkpreset" + noSettings },
        { "noid.keelmarkpreset", R"(<Keelmark><PARAM value="1"/></Keelmark>)", "\"noid.keelmarkpreset" + noSettings },
        { "nan.keelmarkpreset", R"(<Keelmark><PARAM id="delay" value="nan"/></Keelmark>)", "\"nan.keelmarkpreset" + noSettings },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        // Writing an empty text here would create the missing file and wipe the padded ones, so
        // such cases are left as they are.
        if (c.text.isNotEmpty())
            write (c.name, c.text);

        std::unique_ptr<juce::XmlElement> parsed;
        const auto outcome = DovaPresetFile::check (file, &parsed);
        EXPECT_EQ (outcome.ok, c.message.isEmpty()) << c.name;
        EXPECT_EQ (outcome.message, c.message) << c.name;
        // The outcome names the file on refusal too, not just on success.
        EXPECT_EQ (outcome.file, file) << c.name;
        // The parsed document is handed out only together with success, so a caller cannot go on
        // with the contents of a refused file.
        EXPECT_EQ (parsed != nullptr, outcome.ok) << c.name;
    }
}

TEST_F (PresetFileTest, SaveWritesTheFormatAndRecordsNoUndoStep)
{
    processor.setCurrentProgram (3);
    set ("trim", -2.5f);
    processor.midiLearn.clearAllMappings();
    // Counted after the edits above, so that a later difference could come only from save()
    // itself.
    const auto entries = processor.undoHistory.stacks.undoStack.size();

    // Two things happen to this path: the missing folders sub/dir are created, and ".wav" is
    // replaced by the preset extension. The preset name is then taken from the final file name
    // without its extension.
    const auto outcome = DovaPresetFile::save (processor, folder.getChildFile ("sub/dir/Bass take.wav"));
    ASSERT_TRUE (outcome.ok) << outcome.message;
    EXPECT_EQ (outcome.file, folder.getChildFile ("sub/dir/Bass take.keelmarkpreset"));
    EXPECT_EQ (processor.getUserPresetName(), juce::String ("Bass take"));
    EXPECT_EQ (processor.presetTag(), juce::String ("user:Bass take"));
    EXPECT_EQ (processor.undoHistory.stacks.undoStack.size(), entries);

    const auto xml = juce::parseXML (outcome.file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("Keelmark"));
    // The order matters as well as the names, since the loop compares by index. The count is
    // asserted first so that an additional attribute is noticed too.
    const char* attributes[] = { "program", "product", "productName", "presetFormat", "presetName" };
    ASSERT_EQ (xml->getNumAttributes(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (xml->getAttributeName (i), juce::String (attributes[i]));
    EXPECT_EQ (xml->getStringAttribute ("program"), juce::String ("3"));
    EXPECT_EQ (xml->getStringAttribute ("productName"), juce::String ("Tavrin Keelmark"));
    EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String ("Bass take"));
    // MIDI mappings and compare data belong to the session and are left out of the file. Bypass is
    // written, although loading ignores it.
    EXPECT_EQ (xml->getChildByName ("MIDI_MAPPINGS"), nullptr);
    EXPECT_EQ (xml->getChildByName ("COMPARE"), nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", "bypass"), nullptr);
    EXPECT_TRUE (processor.apvts.state.getChildWithName ("MIDI_MAPPINGS").isValid()); // the live tree keeps them

    // What save() writes must pass the same check that load() applies.
    EXPECT_TRUE (DovaPresetFile::check (outcome.file, nullptr).ok);
}

TEST_F (PresetFileTest, VersionedNamesSaveAsTwoFiles)
{
    processor.setCurrentProgram (1);
    // If ".v1" and ".v2" were taken for file types, both saves would end in Kick.keelmarkpreset
    // and the second would overwrite the first. The last expectation therefore reads the first
    // file again and looks for program 1.
    const auto first = DovaPresetFile::save (processor, folder.getChildFile ("Kick.v1"));
    processor.setCurrentProgram (2);
    const auto second = DovaPresetFile::save (processor, folder.getChildFile ("Kick.v2"));

    ASSERT_TRUE (first.ok && second.ok);
    EXPECT_NE (first.file, second.file);
    EXPECT_EQ (second.file, folder.getChildFile ("Kick.v2.keelmarkpreset"));
    EXPECT_EQ (processor.presetTag(), juce::String ("user:Kick.v2"));
    EXPECT_EQ (juce::parseXML (first.file)->getStringAttribute ("program"), juce::String ("1"));
}

TEST_F (PresetFileTest, ReplacingAnotherFileIsSeenBeforeSaving)
{
    write ("Kick.keelmarkpreset", good);
    write ("Snare", "a file without the extension");

    // True only when adding the extension leads to a different path that already exists.
    // "Kick.wav" becomes Kick.keelmarkpreset, which is there, so it counts. "Kick.v2" becomes
    // Kick.v2.keelmarkpreset, which is not. A name that already has the extension is written as
    // chosen, so it is not another file.
    const struct { const char* chosen; bool replaces; } cases[] = {
        { "Kick", true },                 // the extension leads to the existing file
        { "Kick.keelmarkpreset", false }, // the dialog asked about this one itself
        { "Kick.KEELMARKPRESET", false },
        { "Kick.wav", true },
        { "Kick.v2", false },
        { "Snare", false },               // nothing of the written name exists
        { "Tom", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DovaPresetFile::replacesAnotherFile (folder.getChildFile (c.chosen)), c.replaces) << c.chosen;

    EXPECT_FALSE (DovaPresetFile::replacesAnotherFile (juce::File()));
}

TEST_F (PresetFileTest, SaveRefusals)
{
    // A known name to compare with at the end, because a refused save must not rename the current
    // preset.
    processor.setUserPresetName ("Before");

    auto outcome = DovaPresetFile::save (processor, juce::File());
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, juce::String ("No file was chosen."));

    // A regular file in the middle of the path makes creating the folder "inside" fail whatever
    // the user's rights are, root included.
    const auto blocker = write ("blocker", "a file where a folder should be");
    outcome = DovaPresetFile::save (processor, blocker.getChildFile ("inside/x"));
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, "The folder " + blocker.getChildFile ("inside").getFullPathName() + " could not be created.");

    const auto locked = folder.getChildFile ("locked");
    locked.createDirectory();
    locked.setReadOnly (true);
    outcome = DovaPresetFile::save (processor, locked.getChildFile ("x"));
    // Write access is restored before the expectations, so the folder does not stay locked
    // whatever they find.
    locked.setReadOnly (false);

    if (geteuid() != 0) // root writes anywhere
    {
        EXPECT_FALSE (outcome.ok);
        EXPECT_EQ (outcome.message, "The preset could not be written to " + locked.getChildFile ("x.keelmarkpreset").getFullPathName()
                                        + ". Check that the folder is not read-only.");
    }

    // For root the last save may succeed and set the name to "x", so the old name is expected only
    // after a refusal.
    if (! outcome.ok)
    {
        EXPECT_EQ (processor.getUserPresetName(), juce::String ("Before"));
    }
}

TEST_F (PresetFileTest, LoadIsOneUndoStepAndLeavesBypassAndMappings)
{
    processor.setCurrentProgram (10);
    set ("trim", 3.0f);
    set ("bypass", 1.0f);
    // Builds a real mapping the way a user would: learning is armed, controller 7 on channel 1
    // arrives through processMidi(), the timer callback is run by hand to pass it on, and
    // completeLearn() ties it to "delay". The order matters, as each step uses what the one before
    // left.
    processor.midiLearn.startLearn();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 0);
    processor.midiLearn.processMidi (midi);
    processor.midiLearn.timerCallback();
    processor.midiLearn.completeLearn ("delay");

    // One valid setting is enough for the check to pass, so the delay value lets the odd ones
    // through to loading. There each is handled by itself: "abc" gives 0, 1e999 overflows to
    // infinity and gives the default, and 99999 is cut to the upper limit of 2000.
    const auto file = write ("Snare take.keelmarkpreset", R"(<Keelmark program="5" product="Keelmark">
        <PARAM id="delay" value="4.0"/><PARAM id="rotate" value="abc"/><PARAM id="bypass" value="0"/>
        <PARAM id="fine" value="1e999"/><PARAM id="center" value="99999"/></Keelmark>)");

    const auto outcome = DovaPresetFile::load (processor, file);
    ASSERT_TRUE (outcome.ok) << outcome.message;

    EXPECT_NEAR (real ("delay"), 4.0f, 1.0e-4f);
    EXPECT_EQ (real ("rotate"), 0.0f);               // no number reads as 0
    EXPECT_EQ (real ("fine"), 0.0f);                 // non-finite reads as the default
    EXPECT_NEAR (real ("center"), 2000.0f, 1.0e-2f); // limited to the range
    EXPECT_EQ (real ("trim"), 0.0f);                 // missing: default
    // The file says 0, but bypass stays as the user had it.
    EXPECT_EQ (real ("bypass"), 1.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (processor.getUserPresetName(), juce::String ("Snare take"));
    int cc = 0, ch = 0;
    EXPECT_TRUE (processor.midiLearn.getMappingFor ("delay", cc, ch));

    // A single undo must bring back program, name and parameters together. Bypass is still 1
    // afterwards, because the load did not touch it.
    processor.undoHistory.undo();
    EXPECT_EQ (processor.getCurrentProgram(), 10);
    EXPECT_TRUE (processor.getUserPresetName().isEmpty());
    EXPECT_NEAR (real ("trim"), 3.0f, 1.0e-5f);
    EXPECT_NEAR (real ("rotate"), 45.0f, 1.0e-4f);
    EXPECT_NEAR (real ("center"), 300.0f, 1.0e-2f);
    EXPECT_EQ (real ("bypass"), 1.0f);
}

TEST_F (PresetFileTest, OverlongNumbersReadAsDefaultsAndTheRestLoads)
{
    // Each entry pairs a number as text with the frequency it should give; an entry without one is
    // expected to read as the default centre frequency.
    for (const auto& n : numberTexts)
    {
        SCOPED_TRACE (n.text);
        set ("center", 300.0f);
        set ("trim", 0.0f);
        // Moves away from program 5 before every load. Without this, the program left by the
        // previous round would satisfy the expectation below even if this load did nothing.
        processor.setCurrentProgram (1);

        const auto file = write ("Long.keelmarkpreset", R"(<Keelmark program="5" product="Keelmark"><PARAM id="center" value=")"
                                                            + juce::String (n.text) + R"("/><PARAM id="trim" value="-6"/></Keelmark>)");
        const auto outcome = DovaPresetFile::load (processor, file);
        ASSERT_TRUE (outcome.ok) << outcome.message;

        EXPECT_NEAR (real ("center"), n.hz.value_or (DovaParams::defaultCenterHz), 1.0e-2f);
        // Trim comes after the long number in the file, so a correct value here shows that reading
        // went on past it.
        EXPECT_NEAR (real ("trim"), -6.0f, 1.0e-4f);
        EXPECT_EQ (processor.getCurrentProgram(), 5);
        EXPECT_EQ (processor.getUserPresetName(), juce::String ("Long"));
    }
}

TEST_F (PresetFileTest, FailedLoadChangesNothing)
{
    set ("delay", 6.0f);
    processor.setUserPresetName ("Kept");
    // Taken after the edits, so the comparisons below cover the whole captured state and not just
    // delay and name.
    const auto before = processor.undoHistory.capture();

    // The first text is well formed but belongs to another product; the second lacks its closing
    // tag. They fail for different reasons and must both leave the state as it was.
    for (const auto& text : { juce::String (R"(<Keelmark product="Other"><PARAM id="delay" value="1"/></Keelmark>)"),
                              juce::String (R"(<Keelmark><PARAM id="delay" value="1"/>)") })
    {
        const auto outcome = DovaPresetFile::load (processor, write ("bad.keelmarkpreset", text));
        EXPECT_FALSE (outcome.ok);
        EXPECT_EQ (processor.undoHistory.capture(), before);
        EXPECT_TRUE (processor.undoHistory.stacks.undoStack.empty());
    }

    juce::XmlElement foreign ("Other");
    // The processor refuses a foreign root tag by itself, even when it is called directly and the
    // file check is bypassed.
    EXPECT_FALSE (processor.loadUserPresetState (foreign, "x"));
    EXPECT_EQ (processor.undoHistory.capture(), before);
}

TEST_F (PresetFileTest, SavedPresetLoadsIntoAnotherInstance)
{
    processor.setCurrentProgram (12);
    set ("fine", 0.4f);
    const auto saved = DovaPresetFile::save (processor, folder.getChildFile ("Amp"));
    ASSERT_TRUE (saved.ok);

    DovaProcessor other;
    ASSERT_TRUE (DovaPresetFile::load (other, saved.file).ok);
    // getValue() gives normalised values from 0 to 1, so one tolerance suits parameters with
    // different units.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (other.getParameters()[i]->getValue(), processor.getParameters()[i]->getValue(), 1.0e-6f) << i;
    EXPECT_EQ (other.getCurrentProgram(), 12);
    EXPECT_EQ (other.getUserPresetName(), juce::String ("Amp"));
}

TEST_F (PresetFileTest, BytesAreCheckedAsStrictlyAsHostState)
{
    const std::string goodBytes (good.toRawUTF8());
    // Held as std::string so that malformed bytes reach the file unchanged instead of passing
    // through a juce::String. Escapes have no effect in raw literals, which is why the \x bytes
    // sit in ordinary literals between them. The zero byte case needs its length given: 50
    // characters of XML plus the zero make 51, and without the count the string would end before
    // the zero.
    const struct { const char* name; std::string bytes; bool ok; } cases[] = {
        { "good", goodBytes, true },
        // Editors on some systems start UTF-8 files with a byte order mark.
        { "byte order mark", "\xef\xbb\xbf" + goodBytes, true },
        { "non-ASCII name", R"(<Keelmark presetName="B)" "\xc3\xa4" R"(ss"><PARAM id="delay" value="1"/></Keelmark>)", true },
        // Decoded leniently, an overlong form reads as another character; the decoder also writes
        // past its buffer on some of them.
        { "overlong form in a name", R"(<Keelmark presetName=")" "\xc0\xae" R"("><PARAM id="delay" value="1"/></Keelmark>)", false },
        { "overlong forms after the declaration", std::string ("<?xml?>\xc0\xb2\xc0\xb2R\xc0\xb2\xc0\xb2R\xc0\xb2\"o\xc0\xb2\xc0\xb2R\xc0\xb2\"o"), false },
        { "invalid lead byte", R"(<Keelmark presetName=")" "\xff\xfe" R"("><PARAM id="delay" value="1"/></Keelmark>)", false },
        { "zero byte", std::string ("<Keelmark><PARAM id=\"delay\" value=\"1\"/></Keelmark>\0", 51), false },
        // The framework's parser reads past the end of a text that stops inside such a reference.
        { "open character reference", "<Keelmark>&#x", false },
        { "open reference after the root", goodBytes + "&#x4B", false },
        { "entity name read as a document", R"(<Keelmark><PARAM id="delay" value="1"/>&<K>&#x2a;</Keelmark>)", false },
        { "closed character reference", R"(<Keelmark presetName="&#x4B;"><PARAM id="delay" value="1"/></Keelmark>)", true },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (juce::String (c.name) + ".keelmarkpreset");
        // replaceWithData() stores the bytes exactly, whereas the write() helper would need them
        // as text first.
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size())) << c.name;

        const auto outcome = DovaPresetFile::check (file, nullptr);
        EXPECT_EQ (outcome.ok, c.ok) << c.name;
        if (! c.ok)
        {
            EXPECT_EQ (outcome.message, "\"" + file.getFileName() + "\" is damaged or incomplete, so it was not loaded.") << c.name;
        }
    }
}

TEST_F (PresetFileTest, AFileThatCannotBeReadIsDamagedNotEmpty)
{
    auto file = write ("locked.keelmarkpreset", good);
    file.setReadOnly (true);
    // Read-only still allows reading, so all permission bits are removed.
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0), 0);

    // The superuser reads any file; a kernel attribute that only takes writes stands in for one.
    if (juce::FileInputStream (file).openedOk())
    {
        const auto writeOnly = juce::File ("/sys/bus/cpu/drivers_probe");
        // The substitute must exist, refuse to open for reading and report a size above zero. With
        // a size of zero the check could call it empty, which is not the case meant here.
        if (! writeOnly.existsAsFile() || juce::FileInputStream (writeOnly).openedOk() || writeOnly.getSize() <= 0)
            GTEST_SKIP() << "no file here refuses to be read";

        file.deleteFile();
        // The link takes over the name of the deleted file, so the same message is expected on
        // both paths.
        ASSERT_TRUE (writeOnly.createSymbolicLink (file, true));
    }

    const auto outcome = DovaPresetFile::check (file, nullptr);
    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, juce::String ("\"locked.keelmarkpreset\" is damaged or incomplete, so it was not loaded."));
}

TEST_F (PresetFileTest, APresetSavedAfterASparseRestoreLoadsBack)
{
    // The tree writes a value only once a parameter moves; after this save none is pending.
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    juce::MemoryBlock sparse;
    // A bare root element without a single PARAM, so the restored state brings no values with it.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Keelmark"), sparse);
    processor.setStateInformation (sparse.getData(), (int) sparse.getSize());

    // The file must still contain the parameter values. If save() copied a tree without them,
    // check() would refuse the result for having no settings, as it does the self-closing root in
    // the table above.
    const auto saved = DovaPresetFile::save (processor, folder.getChildFile ("Sparse"));
    ASSERT_TRUE (saved.ok);

    DovaProcessor other;
    const auto loaded = DovaPresetFile::load (other, saved.file);
    EXPECT_TRUE (loaded.ok) << loaded.message;
    // Compared exactly, without a tolerance: writing the values to text and reading them back must
    // not change them.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (other.getParameters()[i]->getValue(), processor.getParameters()[i]->getValue()) << i;
}
