/*
 * Saves and restores the processor's state and checks what a host, the compare slots and the undo
 * histories see of it. The helpers carry a document one way or the other: stateOf() and xmlOf()
 * take it out of a processor, blockOf() and rawBlockOf() build one from text, and restore() hands
 * it in. PARAM elements hold real units for the slot in use, while OTHER holds the stored slot as
 * normalised values. Several later tests save on a second thread while the test's own thread plays
 * the message thread, looking for documents that mix two states.
 */
#include "NumberTexts.h"
#include "PluginProcessor.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace
{
using Slot = DovaProcessor::Slot;

juce::MemoryBlock stateOf (DovaProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (DovaProcessor& p)
{
    const auto block = stateOf (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Text that does not parse gives an empty block, and the caller would then be testing that
// instead. Documents the parser refuses or mishandles go through rawBlockOf().
juce::MemoryBlock blockOf (const juce::String& text)
{
    juce::MemoryBlock block;
    if (auto xml = juce::parseXML (text))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// The framework's layout around raw text, for text the framework would not write itself.
juce::MemoryBlock rawBlockOf (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The length counts UTF-8 bytes, not characters, and includes the zero byte written after the
    // text.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

void restore (DovaProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

class StateTest : public ProcessorFixture
{
protected:
    // Maps a controller to a parameter in the order that learning needs: it is armed before the
    // controller event arrives, and the timer callback is called by hand, in place of a running
    // message loop, before completeLearn() binds the controller to the parameter.
    void learn (int channel, int number, const char* id)
    {
        auto& m = processor.midiLearn;
        m.startLearn();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, 0), 0);
        m.processMidi (midi);
        m.timerCallback();
        m.completeLearn (id);
    }

    /** Saves 400 times on a host thread while `meanwhile` runs on this thread until the saves are
            done; returns how many saves did not read back or were not `whole`. */
    int countTornSaves (std::function<bool (const juce::XmlElement&)> whole, std::function<void (int)> meanwhile)
    {
        // Both are shared between the two threads, so they are atomic; the thread holds them by
        // reference, and the join below keeps them alive until it has ended.
        std::atomic<bool> done { false };
        std::atomic<int> torn { 0 };
        std::thread host ([&]
            {
                for (int i = 0; i < 400; ++i)
                {
                    juce::MemoryBlock block;
                    processor.getStateInformation (block);
                    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
                    if (xml == nullptr || ! whole (*xml))
                        ++torn;
                }
                // Set after the last save, so meanwhile keeps running for as long as saves are
                // being made.
                done = true; });

        for (int i = 0; ! done; ++i)
            meanwhile (i);

        host.join();
        return torn.load();
    }
};
} // namespace

TEST_F (StateTest, DocumentLayout)
{
    learn (1, 7, "trim");
    // B becomes the slot in use, which moves A, still at program 0, into the OTHER element;
    // program 4 then belongs to B.
    processor.selectCompareSlot (Slot::B);
    processor.setCurrentProgram (4);

    const auto xml = xmlOf (processor);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("Keelmark"));
    EXPECT_EQ (xml->getIntAttribute ("program"), 4);
    // Seven parameters, the MIDI mappings and the compare element, in that order.
    EXPECT_EQ (xml->getNumChildElements(), 9);
    EXPECT_EQ (xml->getChildElement (7)->getTagName(), juce::String ("MIDI_MAPPINGS"));

    const auto* compare = xml->getChildElement (8);
    EXPECT_EQ (compare->getTagName(), juce::String ("COMPARE"));
    EXPECT_EQ (compare->getStringAttribute ("active"), juce::String ("B"));
    const auto* other = compare->getChildByName ("OTHER");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getStringAttribute ("preset"), juce::String ("program:0"));
    ASSERT_EQ (other->getNumChildElements(), 7);
    EXPECT_EQ (other->getChildElement (4)->getStringAttribute ("id"), juce::String ("center"));
    // Stored slots keep normalised values under v, unlike the PARAM elements, whose value is in
    // real units; the expectation is therefore the default in the 0 to 1 range and not 120.
    EXPECT_NEAR (other->getChildElement (4)->getDoubleAttribute ("v"), param ("center").getDefaultValue(), 1.0e-7);

    // The state's own tree gets neither the program nor the compare slot.
    EXPECT_FALSE (processor.apvts.state.hasProperty ("program"));
    EXPECT_FALSE (processor.apvts.state.getChildWithName ("COMPARE").isValid());
}

TEST_F (StateTest, RoundTripWithBActiveIntoAFreshInstance)
{
    gesture ("delay", 3.0f);
    processor.setUserPresetName ("Slot A take");
    processor.selectCompareSlot (Slot::B);
    processor.setCurrentProgram (6);
    gesture ("trim", -7.5f);
    gesture ("fine", 0.3f);
    learn (2, 11, "rotate");

    const auto block = stateOf (processor);
    DovaProcessor fresh;
    // Gives the new instance an undo step, so that the empty stack seen after the restore is the
    // restore's doing.
    fresh.undoHistory.checkpoint();
    restore (fresh, block);

    EXPECT_EQ (fresh.activeSlot.load(), Slot::B);
    EXPECT_EQ (fresh.getCurrentProgram(), 6);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (fresh.getParameters()[i]->getValue(), processor.getParameters()[i]->getValue(), 1.0e-6f) << i;

    const auto other = fresh.getOtherSlot();
    ASSERT_EQ (other.values.size(), 7u);
    EXPECT_EQ (other.tag, juce::String ("user:Slot A take"));
    EXPECT_NEAR (other.values[1], param ("delay").convertTo0to1 (3.0f), 1.0e-6f);
    EXPECT_EQ (other.values, processor.getOtherSlot().values);

    int cc = 0, ch = 0;
    ASSERT_TRUE (fresh.midiLearn.getMappingFor ("rotate", cc, ch));
    EXPECT_EQ (cc, 11);
    EXPECT_EQ (ch, 2);

    EXPECT_TRUE (fresh.undoHistory.stacks.undoStack.empty());
    EXPECT_FALSE (fresh.undoHistory.canUndo());

    // Switching back brings A's settings and its tag.
    fresh.selectCompareSlot (Slot::A);
    EXPECT_NEAR (fresh.apvts.getRawParameterValue ("delay")->load(), 3.0f, 1.0e-4f);
    EXPECT_EQ (fresh.getUserPresetName(), juce::String ("Slot A take"));
    EXPECT_TRUE (fresh.undoHistory.stacks.undoStack.empty());
}

TEST_F (StateTest, MissingPartsFallBack)
{
    // The last three columns are the program, the slot in use and the number of stored values
    // after the restore. Zero values mean that the other slot has not been filled; an OTHER
    // element without P children fills it with seven defaults. The huge numbers are 2^32 + 1, 2^64
    // + 1 and -2^64 + 1: a parser that wraps would read program 1 from any of them.
    const struct
    {
        const char* what;
        const char* document;
        int program;
        Slot slot;
        size_t storedValues;
    } cases[] = {
        { "no COMPARE", R"(<Keelmark program="3"><PARAM id="trim" value="-3"/></Keelmark>)", 3, Slot::A, 0 },
        { "program 13", R"(<Keelmark program="13"><COMPARE active="B"/></Keelmark>)", 0, Slot::B, 0 },
        { "program -1", R"(<Keelmark program="-1"/>)", 0, Slot::A, 0 },
        { "program text", R"(<Keelmark program="seven"/>)", 0, Slot::A, 0 },
        { "huge program", R"(<Keelmark program="4294967297"/>)", 0, Slot::A, 0 },
        { "program wrapping 64 bits", R"(<Keelmark program="18446744073709551617"/>)", 0, Slot::A, 0 },
        { "negative program wrapping 64 bits", R"(<Keelmark program="-18446744073709551615"/>)", 0, Slot::A, 0 },
        { "program with leading zeros", R"(<Keelmark program="0000000000005"/>)", 5, Slot::A, 0 },
        { "OTHER without P", R"(<Keelmark><COMPARE active="A"><OTHER preset="program:2"/></COMPARE></Keelmark>)", 0, Slot::A, 7 },
        { "active in lower case", R"(<Keelmark><COMPARE active="b"/></Keelmark>)", 0, Slot::A, 0 },
    };

    for (const auto& c : cases)
    {
        DovaProcessor p;
        p.selectCompareSlot (Slot::B); // something to lose
        // Differs from every program in the table, so a value left untouched cannot pass for the
        // fallback.
        p.currentProgram = 9;
        restore (p, blockOf (c.document));

        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.what;
        EXPECT_EQ (p.activeSlot.load(), c.slot) << c.what;
        const auto other = p.getOtherSlot();
        ASSERT_EQ (other.values.size(), c.storedValues) << c.what;
        for (size_t i = 0; i < other.values.size(); ++i)
            EXPECT_EQ (other.values[i], p.getParameters()[(int) i]->getDefaultValue()) << c.what << i;
        EXPECT_TRUE (p.midiLearn.getMappings().empty()) << c.what;
    }

    DovaProcessor p;
    // Stored values lie between 0 and 1, so the 7 is limited to 1 and the -1 to 0, while the five
    // parameters not named take their defaults.
    restore (p, blockOf (R"(<Keelmark><COMPARE active="A"><OTHER preset="program:2"><P id="trim" v="7"/><P id="delay" v="-1"/></OTHER></COMPARE></Keelmark>)"));
    const auto other = p.getOtherSlot();
    EXPECT_EQ (other.tag, juce::String ("program:2"));
    for (int i = 0; i < 7; ++i)
    {
        const auto expected = i == 5 ? 1.0f : (i == 1 ? 0.0f : p.getParameters()[i]->getDefaultValue());
        EXPECT_EQ (other.values[(size_t) i], expected) << i;
    }
}

TEST_F (StateTest, RefusedBlocksChangeNothing)
{
    // Puts something into each part a faulty restore could disturb: values in both slots, a
    // mapping, the undo stack and the program number.
    gesture ("delay", 4.0f);
    learn (1, 20, "delay");
    processor.selectCompareSlot (Slot::B);
    gesture ("trim", 2.0f);
    processor.currentProgram = 5;

    const auto before = stateOf (processor);
    const auto undoEntries = processor.undoHistory.stacks.undoStack.size();

    // Each entity expands the one before it many times, so this short text would grow to many
    // times its size if the references were resolved.
    const juce::String bomb = R"(<?xml version="1.0"?><!DOCTYPE Keelmark [<!ENTITY a "aaaaaaaaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]><Keelmark program="&d;"/>)";

    juce::MemoryBlock truncated (before.getData(), before.getSize() / 2);
    juce::MemoryBlock garbage;
    juce::Random random (3);
    for (int i = 0; i < 4096; ++i)
        garbage.append (&i, 1);

    // The cases fail at different points: at the header, in the parser, at the root's name, or
    // over a doctype or nesting that is turned away. The last one announces 0x7fffffff bytes of
    // text but carries five, so the length in the header cannot be taken at its word.
    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "empty", {} },
        { "garbage", garbage },
        { "truncated", truncated },
        { "foreign root", blockOf (R"(<Other program="2"><PARAM id="delay" value="9"/></Other>)") },
        // Accepted, it would be saved back under this spelling.
        { "root in capitals", blockOf (R"(<KEELMARK program="2"><PARAM id="delay" value="9"/></KEELMARK>)") },
        // The framework's parser steps over the end of such a text.
        { "open character reference at the end", rawBlockOf ("<Keelmark program=\"2\">&#x") },
        { "open character reference with digits", rawBlockOf ("<Keelmark program=\"2\">&#X4b") },
        { "entity bomb", rawBlockOf (bomb) },
        { "doctype only", rawBlockOf (R"(<!DOCTYPE Keelmark><Keelmark program="2"/>)") },
        { "nested too deep", rawBlockOf ("<Keelmark program=\"2\">" + juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000) + "</Keelmark>") },
        { "length beyond the block", []
            { juce::MemoryBlock b; b.append ("VC2!\xff\xff\xff\x7f<Keel", 13); return b; }() },
    };

    // One processor takes all the blocks in turn. Comparing its complete saved state covers the
    // values, slots, mappings and program at once; the undo history is not part of the document,
    // so its entries are counted apart.
    for (const auto& c : cases)
    {
        restore (processor, c.block);
        EXPECT_EQ (stateOf (processor), before) << c.what;
        EXPECT_EQ (processor.undoHistory.stacks.undoStack.size(), undoEntries) << c.what;
        EXPECT_EQ (processor.activeSlot.load(), Slot::B) << c.what;
    }

    // A document cut off at its end: the parser cannot finish it, so it counts as unreadable.
    processor.setStateInformation (before.getData(), -1);
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (stateOf (processor), before);
}

TEST_F (StateTest, NonFiniteValuesReadAsDefaults)
{
    // 1e999 is finite as text but overflows to infinity when read as a double, so it belongs with
    // nan and inf. The ordinary values beside them, such as rotate in both slots, must still
    // arrive.
    const auto document = R"(<Keelmark program="1">
        <PARAM id="delay" value="nan"/><PARAM id="fine" value="inf"/><PARAM id="trim" value="-inf"/>
        <PARAM id="center" value="1e999"/><PARAM id="rotate" value="45"/><PARDM id="polarity" value="nan"/>
        <COMPARE active="A"><OTHER preset="program:1"><P id="delay" v="nan"/><P id="trim" v="inf"/><P id="rotate" v="0.5"/></OTHER></COMPARE>
        </Keelmark>)";

    // Both start away from their defaults, so a restore that skipped the bad values would leave 9
    // and 5 behind.
    gesture ("delay", 9.0f);
    gesture ("trim", 5.0f);
    restore (processor, blockOf (document));

    for (auto* p : processor.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue()));

    EXPECT_EQ (real ("delay"), 0.0f);
    EXPECT_EQ (real ("fine"), 0.0f);
    EXPECT_EQ (real ("trim"), 0.0f);
    EXPECT_NEAR (real ("center"), 120.0f, 1.0e-3f);
    EXPECT_NEAR (real ("rotate"), 45.0f, 1.0e-4f);

    const auto other = processor.getOtherSlot();
    ASSERT_EQ (other.values.size(), 7u);
    EXPECT_EQ (other.values[1], param ("delay").getDefaultValue());
    EXPECT_EQ (other.values[5], param ("trim").getDefaultValue());
    EXPECT_EQ (other.values[3], 0.5f);

    // Nothing non-finite reaches the engine's settings either.
    const auto s = processor.readSettings();
    EXPECT_TRUE (std::isfinite (s.delayMs) && std::isfinite (s.fine) && std::isfinite (s.trimDb) && std::isfinite (s.centerHz));
}

TEST_F (StateTest, OverlongNumbersReadAsDefaultsAndTheRestOfTheBlockArrives)
{
    for (const auto& n : numberTexts)
    {
        SCOPED_TRACE (n.text);
        const juce::String number (n.text);
        DovaProcessor p;
        // The same text is read twice, as the live center in real units and as its stored value,
        // with ordinary elements after each; those show that one bad number does not end the
        // reading of the rest.
        restore (p, blockOf (R"(<Keelmark program="2"><PARAM id="center" value=")" + number + R"("/><PARAM id="trim" value="-6"/>)"
                             R"(<MIDI_MAPPINGS><MAP cc="20" ch="3" param="trim"/></MIDI_MAPPINGS>)"
                             R"(<COMPARE active="B"><OTHER preset="program:1"><P id="center" v=")" + number + R"("/><P id="trim" v="0.25"/>)"
                             R"(</OTHER></COMPARE></Keelmark>)"));

        const auto& center = *p.apvts.getParameter ("center");
        // An entry without hz is a number that counts as unreadable, and the parameter then takes
        // its default.
        EXPECT_NEAR (p.apvts.getRawParameterValue ("center")->load(), n.hz.value_or (DovaParams::defaultCenterHz), 1.0e-2f);

        // Stored values are normalised, so every number read here is limited to 1.
        const auto other = p.getOtherSlot();
        ASSERT_EQ (other.values.size(), 7u);
        EXPECT_EQ (other.values[4], n.hz.has_value() ? 1.0f : center.getDefaultValue());

        EXPECT_NEAR (p.apvts.getRawParameterValue ("trim")->load(), -6.0f, 1.0e-4f);
        EXPECT_EQ (other.values[5], 0.25f);
        EXPECT_EQ (other.tag, juce::String ("program:1"));
        EXPECT_EQ (p.getCurrentProgram(), 2);
        EXPECT_EQ (p.activeSlot.load(), Slot::B);
        int cc = 0, ch = 0;
        EXPECT_TRUE (p.midiLearn.getMappingFor ("trim", cc, ch));
        EXPECT_EQ (cc, 20);
        EXPECT_EQ (ch, 3);
    }
}

TEST_F (StateTest, RepeatedElementsReadTheFirstAndSaveOne)
{
    // The first COMPARE and the first MIDI_MAPPINGS disagree with the second ones. Taking the last
    // would select A and leave no mapping.
    restore (processor, blockOf (R"(<Keelmark>
        <COMPARE active="B"><OTHER preset="program:3"/></COMPARE><COMPARE active="A"/>
        <MIDI_MAPPINGS><MAP cc="7" ch="1" param="trim"/></MIDI_MAPPINGS><MIDI_MAPPINGS/></Keelmark>)"));

    EXPECT_EQ (processor.activeSlot.load(), Slot::B);
    EXPECT_EQ (processor.midiLearn.getMappings().size(), 1u);

    const auto xml = xmlOf (processor);
    int compares = 0, mappings = 0;
    for (auto* child : xml->getChildIterator())
    {
        compares += child->hasTagName ("COMPARE") ? 1 : 0;
        mappings += child->hasTagName ("MIDI_MAPPINGS") ? 1 : 0;
    }
    EXPECT_EQ (compares, 1);
    EXPECT_EQ (mappings, 1);

    // A second trip shows that the one COMPARE saved came from the first element: B in use and
    // program:3 stored.
    DovaProcessor second;
    restore (second, stateOf (processor));
    EXPECT_EQ (second.activeSlot.load(), Slot::B);
    EXPECT_EQ (second.getOtherSlot().tag, juce::String ("program:3"));
}

TEST_F (StateTest, EqualValuesSendNoHostNotification)
{
    gesture ("rotate", 33.0f);
    const auto block = stateOf (processor);

    // Attached after the drag and the save, so it hears the restore alone.
    ChangeCounter counter (processor);
    restore (processor, block);

    EXPECT_EQ (counter.changes, 0);
}

TEST_F (StateTest, ARestoreNotifiesTheHostOfEachValueThatMoved)
{
    // What the host hears: one parameter change (or more) for every value the restore moved by
    // more than 1e-6 of its range, ending at the value the parameter holds; none for the others.
    struct HostEar : juce::AudioProcessorListener
    {
        explicit HostEar (juce::AudioProcessor& p)
            : processor (p) { processor.addListener (this); }
        ~HostEar() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            ++heard[index];
            lastValue[index] = value;
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
        std::map<int, int> heard;
        std::map<int, float> lastValue;
    };

    using Values = std::vector<std::pair<const char*, float>>;
    // live is applied first, restored is written into the saved document, and notified lists the
    // IDs the host must hear of. For the two tolerance cases, with 1e-6 of the range as the limit,
    // a move of 0.00005 degrees is inside it for ranges above 50 degrees, and one of 0.001 is
    // outside it for ranges below 1000.
    const struct
    {
        const char* what;
        Values live;
        Values restored;
        std::set<juce::String> notified;
    } cases[] = {
        { "one value", {}, { { "delay", 5.0f } }, { "delay" } },
        { "switches and knobs", { { "trim", -2.0f } }, { { "polarity", 1.0f }, { "bypass", 1.0f }, { "rotate", 45.0f }, { "trim", -6.0f } }, { "polarity", "bypass", "rotate", "trim" } },
        { "back to the defaults", { { "delay", 7.0f }, { "center", 900.0f }, { "polarity", 1.0f } }, { { "delay", 0.0f }, { "center", 120.0f }, { "polarity", 0.0f } }, { "delay", "center", "polarity" } },
        { "every value", {}, { { "polarity", 1.0f }, { "delay", 1.0f }, { "fine", 0.5f }, { "rotate", 10.0f }, { "center", 300.0f }, { "trim", 3.0f }, { "bypass", 1.0f } }, { "polarity", "delay", "fine", "rotate", "center", "trim", "bypass" } },
        { "a move inside the tolerance", { { "rotate", 90.0f } }, { { "rotate", 90.00005f } }, {} },
        { "a move just past the tolerance", { { "rotate", 90.0f } }, { { "rotate", 90.001f } }, { "rotate" } },
        { "nothing moved", { { "fine", 0.25f } }, { { "fine", 0.25f } }, {} },
    };

    for (const auto& c : cases)
    {
        DovaProcessor p;
        for (const auto& [id, value] : c.live)
        {
            auto& parameter = *p.apvts.getParameter (id);
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        }

        // The document is the instance's own state with the restored values written into it.
        auto xml = xmlOf (p);
        ASSERT_NE (xml, nullptr);
        for (const auto& [id, value] : c.restored)
        {
            auto* element = xml->getChildByAttribute ("id", id);
            ASSERT_NE (element, nullptr) << c.what << ": " << id;
            element->setAttribute ("value", (double) value);
        }
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

        HostEar ear (p);
        restore (p, block);

        std::set<juce::String> notified;
        for (const auto& [index, count] : ear.heard)
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index]);
            ASSERT_NE (parameter, nullptr) << c.what;
            notified.insert (parameter->paramID);
            // With several notifications for one parameter, the last must agree with the value
            // held, or the host would show a stale one.
            EXPECT_EQ (ear.lastValue[index], parameter->getValue()) << c.what << ": " << parameter->paramID << " ends where it stands";
        }
        EXPECT_EQ (notified, c.notified) << c.what;

        for (const auto& [id, value] : c.restored)
        {
            // A move inside the tolerance is not written, so the parameter need not match the
            // document then.
            if (c.notified.count (id) != 0)
            {
                EXPECT_NEAR (p.apvts.getRawParameterValue (id)->load(), value, 1.0e-4f) << c.what << ": " << id;
            }
        }
    }
}

TEST_F (StateTest, ARestoreEmptiesBothSlotsHistories)
{
    // Both slots with undo and redo steps: B's live, A's stored with the slot.
    const auto giveBothSlotsHistories = [] (DovaProcessor& p)
    {
        const auto drag = [&p] (const char* id, float value)
        {
            auto& parameter = *p.apvts.getParameter (id);
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
            parameter.endChangeGesture();
        };
        // Two drags and one Undo leave A with one step to undo and one to redo. The switch stores
        // both with A, and the same is then done for B.
        drag ("trim", -3.0f);
        drag ("delay", 5.0f);
        p.undoHistory.undo();
        p.selectCompareSlot (Slot::B);
        drag ("fine", 0.4f);
        drag ("rotate", 30.0f);
        p.undoHistory.undo();
    };

    giveBothSlotsHistories (processor);
    const auto saved = stateOf (processor);

    const struct
    {
        const char* what;
        juce::MemoryBlock block;
        Slot slot;
    } cases[] = {
        { "its own state, B in use", saved, Slot::B },
        { "a document with A in use", blockOf (R"(<Keelmark><PARAM id="trim" value="2"/><COMPARE active="A"><OTHER preset="program:1"><P id="delay" v="0.5"/></OTHER></COMPARE></Keelmark>)"), Slot::A },
    };

    for (const auto& c : cases)
    {
        DovaProcessor p;
        giveBothSlotsHistories (p);
        // Without steps in both directions to begin with, the empty histories below would prove
        // nothing.
        ASSERT_TRUE (p.undoHistory.canUndo() && p.undoHistory.canRedo()) << c.what;

        restore (p, c.block);
        ASSERT_EQ (p.activeSlot.load(), c.slot) << c.what;
        EXPECT_FALSE (p.undoHistory.canUndo() || p.undoHistory.canRedo()) << c.what << ": the slot in use";

        // The stored slot's history comes back with the slot: it must be empty too.
        p.selectCompareSlot (c.slot == Slot::A ? Slot::B : Slot::A);
        EXPECT_TRUE (p.undoHistory.stacks.undoStack.empty()) << c.what << ": the stored slot";
        EXPECT_TRUE (p.undoHistory.stacks.redoStack.empty()) << c.what << ": the stored slot";

        const auto before = stateOf (p);
        p.undoHistory.undo();
        p.undoHistory.redo();
        EXPECT_EQ (stateOf (p), before) << c.what << ": neither Undo nor Redo has a step to take";
    }
}

TEST_F (StateTest, SelectingTheCurrentSlotDoesNothing)
{
    gesture ("trim", 1.0f);
    const auto entries = processor.undoHistory.stacks.undoStack.size();

    processor.selectCompareSlot (Slot::A);
    EXPECT_EQ (processor.activeSlot.load(), Slot::A);
    // A is the slot a new processor starts in. Empty values show that no switch took place: a real
    // one would have stored the settings left behind.
    EXPECT_TRUE (processor.getOtherSlot().values.empty());
    EXPECT_EQ (processor.undoHistory.stacks.undoStack.size(), entries);
}

TEST_F (StateTest, SlotsKeepTheirOwnSettingsAndHistories)
{
    gesture ("trim", -3.0f); // A: one undo step
    processor.selectCompareSlot (Slot::B);
    EXPECT_NEAR (real ("trim"), -3.0f, 1.0e-5f); // first visit copies A
    // B starts from A's values but not from A's undo steps.
    EXPECT_TRUE (processor.undoHistory.stacks.undoStack.empty());

    gesture ("delay", 5.0f);
    processor.selectCompareSlot (Slot::A);
    EXPECT_NEAR (real ("delay"), 0.0f, 1.0e-6f);
    // A's history came back with the slot, without the delay drag made in B.
    EXPECT_EQ (processor.undoHistory.stacks.undoStack.size(), 1u);

    processor.undoHistory.undo();
    EXPECT_NEAR (real ("trim"), 0.0f, 1.0e-5f);

    processor.selectCompareSlot (Slot::B);
    EXPECT_NEAR (real ("delay"), 5.0f, 1.0e-4f);
    // Takes back the delay drag from B's own history; the Undo made in A left it alone.
    processor.undoHistory.undo();
    EXPECT_NEAR (real ("delay"), 0.0f, 1.0e-6f);
}

TEST_F (StateTest, CopyAToBBothWays)
{
    // A in use, B never stored: B becomes A with an empty history.
    gesture ("rotate", 60.0f);
    processor.copyAToB();
    processor.selectCompareSlot (Slot::B);
    EXPECT_NEAR (real ("rotate"), 60.0f, 1.0e-4f);
    EXPECT_TRUE (processor.undoHistory.stacks.undoStack.empty());

    // B in use and equal to A: nothing, no undo step.
    processor.copyAToB();
    EXPECT_TRUE (processor.undoHistory.stacks.undoStack.empty());

    // B differs: B takes A's settings, and one Undo brings B back.
    processor.selectCompareSlot (Slot::A);
    gesture ("trim", 4.0f);
    processor.selectCompareSlot (Slot::B);
    gesture ("delay", 8.0f);
    processor.copyAToB();
    // A holds rotate 60 and trim 4, B holds rotate 60 and delay 8. The copy makes B equal to A, so
    // the delay falls to 0.
    EXPECT_NEAR (real ("trim"), 4.0f, 1.0e-5f);
    EXPECT_NEAR (real ("delay"), 0.0f, 1.0e-6f);
    processor.undoHistory.undo();
    EXPECT_NEAR (real ("delay"), 8.0f, 1.0e-4f);
    EXPECT_NEAR (real ("trim"), 0.0f, 1.0e-5f);

    // A in use with B stored: B's former settings are one Undo away in B.
    processor.selectCompareSlot (Slot::A);
    gesture ("fine", 0.75f);
    processor.copyAToB();
    processor.selectCompareSlot (Slot::B);
    // The copy was made while A was in use, yet its undo step went into B's stored history and
    // comes back with B.
    EXPECT_NEAR (real ("fine"), 0.75f, 1.0e-6f);
    processor.undoHistory.undo();
    EXPECT_NEAR (real ("delay"), 8.0f, 1.0e-4f);
}

TEST_F (StateTest, HostThreadSaveAndRestoreNeverOverlapTheMessageThread)
{
    learn (1, 7, "trim");
    gesture ("delay", 2.0f);
    processor.prepareToPlay (48000.0, 256);
    const auto saved = stateOf (processor);

    std::atomic<bool> done { false };
    std::thread host ([&]
        {
        for (int i = 0; i < 300; ++i)
        {
            restore (processor, saved);
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            EXPECT_GT (block.getSize(), 0u);
        }
        done = true; });

    std::thread audio ([&]
        {
        // Four channels are the stereo main signal and the stereo sidechain of the default layout.
        // The learned controller 7 keeps arriving, so that MIDI is handled while restores and
        // learning replace the mappings.
        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 0);
        while (! done)
        {
            buffer.clear();
            auto events = midi;
            processor.processBlock (buffer, events);
        } });

    // This thread stands for the message thread: it switches slots, drags, undoes, copies, learns
    // and changes programs until the host thread is done. The remainders keep the arguments in
    // range: channels 1 to 16, controllers 0 to 127, programs 0 to 12.
    for (int i = 0; ! done; ++i)
    {
        processor.selectCompareSlot (i % 2 == 0 ? Slot::B : Slot::A);
        gesture ("rotate", (float) (i % 180));
        processor.undoHistory.undo();
        processor.copyAToB();
        learn (1 + i % 16, i % 128, "fine");
        processor.midiLearn.timerCallback();
        processor.setCurrentProgram (i % 13);
    }

    host.join();
    audio.join();

    // With the other threads ended, one more restore must bring back the saved delay and mapping,
    // which state left damaged by the overlap could prevent.
    restore (processor, saved);
    EXPECT_NEAR (real ("delay"), 2.0f, 1.0e-4f);
    int cc = 0, ch = 0;
    EXPECT_TRUE (processor.midiLearn.getMappingFor ("trim", cc, ch));
}

TEST_F (StateTest, AHostThreadSaveNeverCatchesASlotSwitchHalfWay)
{
    // A and B differ in every float parameter, so a mixed save shows at once.
    for (const auto* id : { "delay", "fine", "rotate", "trim" })
        gesture (id, 1.0f);
    processor.selectCompareSlot (Slot::B);
    for (const auto* id : { "delay", "fine", "rotate", "trim" })
        gesture (id, 3.0f);
    processor.selectCompareSlot (Slot::A);

    // Judges a save by agreement between its parts: B in use must come with a trim of 3, A with a
    // trim of 1. Active B beside a trim of 1 is a save taken in the middle of a switch.
    const auto whole = [] (const juce::XmlElement& xml)
    {
        const auto* compare = xml.getChildByName ("COMPARE");
        const auto active = compare != nullptr ? compare->getStringAttribute ("active") : juce::String();
        const auto expected = active == "B" ? 3.0 : 1.0;

        for (auto* p : xml.getChildWithTagNameIterator ("PARAM"))
            if (p->getStringAttribute ("id") == "trim" && std::abs (p->getDoubleAttribute ("value") - expected) > 1.0e-3)
                return false;
        return true;
    };

    // The first round selects B, since A is in use when the saves start, so each round is a real
    // switch.
    EXPECT_EQ (countTornSaves (whole, [this] (int i)
                   { processor.selectCompareSlot (i % 2 == 0 ? Slot::B : Slot::A); }),
        0);
}

TEST_F (StateTest, OnlyParamElementsDriveParameters)
{
    // Moves the delay off its default, so that leaving it alone, taking the 9 from the lower-case
    // element and returning to 0 give three different results.
    gesture ("delay", 4.0f);
    restore (processor, blockOf (R"(<Keelmark program="1"><param id="delay" value="9"/><PARAM id="trim" value="-3"/></Keelmark>)"));

    // Read as a missing element: the parameter returns to its default.
    EXPECT_EQ (real ("delay"), 0.0f);
    EXPECT_NEAR (real ("trim"), -3.0f, 1.0e-4f);

    // What is saved next reads back as a preset too: one "PARAM" per parameter, nothing else.
    const auto xml = xmlOf (processor);
    ASSERT_NE (xml, nullptr);
    int delays = 0;
    for (auto* child : xml->getChildIterator())
    {
        // Matched by ID and not by tag, so a lower-case element kept in the tree would be counted
        // too.
        if (child->getStringAttribute ("id") == "delay")
        {
            ++delays;
            EXPECT_EQ (child->getTagName(), juce::String ("PARAM"));
        }
    }
    EXPECT_EQ (delays, 1);
}

TEST_F (StateTest, EverySavedStateCarriesEveryValue)
{
    // The tree writes a value only once a parameter moves; after this save none is pending.
    stateOf (processor);
    // The document names no parameter, yet the next save must hold an element with a value for all
    // seven.
    restore (processor, blockOf (R"(<Keelmark program="4"/>)"));
    gesture ("trim", -2.0f);

    const auto xml = xmlOf (processor);
    const auto preset = processor.userPresetXml();
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (preset, nullptr);

    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID;
        const auto expected = processor.apvts.getRawParameterValue (id)->load();

        for (const auto* document : { xml.get(), preset.get() })
        {
            const auto* element = document->getChildByAttribute ("id", id);
            ASSERT_NE (element, nullptr) << id;
            EXPECT_EQ (element->getTagName(), juce::String ("PARAM")) << id;
            ASSERT_TRUE (element->hasAttribute ("value")) << id;
            EXPECT_NEAR (element->getDoubleAttribute ("value"), expected, 1.0e-6) << id;
        }
    }

    // The live tree is left as the framework keeps it; only the copies are completed.
    EXPECT_EQ (processor.apvts.state.getNumChildren(), 7);
}

TEST_F (StateTest, KnobGrabsDuringHostSavesAreAllRecorded)
{
    // Hosts save from their own threads at any time; a grab in the middle of one is still a step.
    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 };
    std::thread host ([&]
        {
        while (! done)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            ++saves;
        } });

    // Waits for the first save, so the grabs start beside a thread that is already saving.
    while (saves.load() == 0)
        std::this_thread::yield();

    auto& delay = param ("delay");
    int missed = 0;

    for (int i = 1; i <= 300; ++i)
    {
        // Starting the gesture must take the checkpoint before it returns: the value moves right
        // afterwards, and a checkpoint put off until a save ended could hold the new value.
        delay.beginChangeGesture();
        // Each grab starts from a value the one before left, so only a fresh checkpoint matches it.
        if (processor.undoHistory.stacks.now != processor.undoHistory.capture())
            ++missed;
        // Successive rounds give different values, 1 to 19 and then 0, so a checkpoint missed in
        // the next round shows as a difference.
        delay.setValueNotifyingHost (delay.convertTo0to1 ((float) (i % 20)));
        delay.endChangeGesture();
    }

    done = true;
    host.join();
    EXPECT_EQ (missed, 0);
}

TEST_F (StateTest, AHostThreadSaveNeverCatchesAnUndoHalfWay)
{
    // One undo step that moves four parameters, so a save in its middle shows a mix.
    const char* ids[] = { "delay", "fine", "rotate", "trim" };
    for (const auto* id : ids)
        set (id, 0.25f);
    // The state with all four at 0.25 becomes the undo step. The sets that follow make no gesture,
    // so no further step splits the move to 0.75.
    processor.undoHistory.checkpoint();
    for (const auto* id : ids)
        set (id, 0.75f);

    // Rounding to hundredths turns the values into 25 or 75. A set keeps one copy of equals, so a
    // whole save leaves one member, a mix leaves two, and a document without the elements leaves
    // none; the last two count as torn.
    const auto whole = [&ids] (const juce::XmlElement& xml)
    {
        std::set<double> values;
        for (const auto* id : ids)
            if (const auto* p = xml.getChildByAttribute ("id", id))
                values.insert (std::round (p->getDoubleAttribute ("value") * 100.0));
        return values.size() == 1;
    };

    const auto undoAndRedo = [this] (int i)
    {
        // Even rounds undo and odd rounds redo, so the four values keep moving between 0.25 and
        // 0.75 instead of running out of steps.
        if (i % 2 == 0)
            processor.undoHistory.undo();
        else
            processor.undoHistory.redo();
    };

    EXPECT_EQ (countTornSaves (whole, undoAndRedo), 0);
}
