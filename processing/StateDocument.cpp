#include "StateDocument.h"

#include "BoundedNumbers.h"
#include "StoredIndex.h"

#include <cmath>

namespace
{
// A number from outside, or nothing when it is missing, not finite, or too long for the
// framework's reader to take safely. Text that is no number reads as 0, as the framework reads it.
std::optional<double> finiteNumber (const juce::var& value)
{
    if (value.isVoid())
        return {};

    const auto number = value.isString() ? orvane::numbers::readDouble (value.toString())
                                         : std::optional<double> ((double) value);

    if (! number.has_value() || ! std::isfinite (*number))
        return {};

    return number;
}

// The parameter tree re-creates a missing "PARAM" child without a value and writes one only once
// the parameter moves, so a copy of it may lack values: each is filled from the live value, so
// every document this plug-in writes reads back the same, as a state or as a preset.
void fillMissingValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto* p : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        auto* raw = ranged != nullptr ? apvts.getRawParameterValue (ranged->paramID) : nullptr;

        if (raw == nullptr)
            continue;

        auto child = state.getChildWithProperty ("id", ranged->paramID);

        if (! child.isValid() || ! child.hasType (DovaStateDocument::parameterTag))
        {
            child = juce::ValueTree (DovaStateDocument::parameterTag);
            child.setProperty ("id", ranged->paramID, nullptr);
            state.appendChild (child, nullptr);
        }

        if (! child.hasProperty ("value"))
            child.setProperty ("value", raw->load(), nullptr);
    }
}

// The "PARAM" child for a parameter ID; children of any other type are not read.
juce::ValueTree parameterChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType (DovaStateDocument::parameterTag) && child.getProperty ("id").toString() == id)
            return child;

    return {};
}
} // namespace

juce::String DovaStateDocument::presetTag (const juce::String& userPresetName, int program)
{
    if (userPresetName.isNotEmpty())
        return "user:" + userPresetName;

    return "program:" + juce::String (program);
}

DovaStateDocument::PresetTag DovaStateDocument::readPresetTag (const juce::String& tag, int numPrograms)
{
    PresetTag result;

    if (tag.startsWith ("user:"))
    {
        result.kind = PresetTag::Kind::user;
        result.userPresetName = tag.fromFirstOccurrenceOf ("user:", false, false);
    }
    else if (tag.startsWith ("program:"))
    {
        result.kind = PresetTag::Kind::program;
        result.program = programFrom (tag.fromFirstOccurrenceOf ("program:", false, false), numPrograms);
    }

    return result;
}

int DovaStateDocument::programFrom (const juce::String& text, int numPrograms)
{
    const auto n = dova::storedIndex (text);
    return n < numPrograms ? juce::jmax (0, n) : 0;
}

juce::ValueTree DovaStateDocument::stateDocument (juce::ValueTree state, juce::AudioProcessorValueTreeState& apvts, int program, juce::ValueTree compare)
{
    fillMissingValues (state, apvts);
    state.setProperty (programProperty, program, nullptr);
    state.appendChild (compare, nullptr);
    return state;
}

juce::ValueTree DovaStateDocument::presetDocument (juce::ValueTree state, juce::AudioProcessorValueTreeState& apvts, int program)
{
    fillMissingValues (state, apvts);
    state.setProperty (programProperty, program, nullptr);
    state.removeChild (state.getChildWithName (mappingsTag), nullptr);
    return state;
}

bool DovaStateDocument::isOwnDocument (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& apvts)
{
    // Exact: the framework's own tag test ignores case, and a document accepted that way would be
    // saved back under the foreign spelling.
    return xml.getTagName() == apvts.state.getType().toString();
}

std::optional<DovaStateDocument::Restore> DovaStateDocument::readStateDocument (const juce::XmlElement& xml,
    juce::AudioProcessorValueTreeState& apvts,
    int numPrograms)
{
    if (! isOwnDocument (xml, apvts))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);

    if (! tree.isValid())
        return {};

    // The parameter tree binds any child by its "id", whatever the child's type: a "param" child
    // would drive a parameter and be saved back under that spelling, which presets then refuse.
    // Only "PARAM" children speak for parameters; a "nan" or "inf" in one would pass the
    // parameters' clamps and reach the audio thread, and an overlong number would overflow the
    // framework's reader: either reads as the default.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        auto* p = apvts.getParameter (child.getProperty ("id").toString());

        if (p == nullptr)
            continue;

        if (! child.hasType (parameterTag))
        {
            tree.removeChild (i, nullptr);
            continue;
        }

        const auto value = child.getProperty ("value");
        if (! value.isVoid() && ! finiteNumber (value).has_value())
            child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }

    Restore restore;
    restore.program = programFrom (tree.getProperty (programProperty).toString(), numPrograms);
    tree.removeProperty (programProperty, nullptr);

    restore.compare = tree.getChildWithName (compareTag);

    // Only the first of a repeated element is read; a stray copy left in the tree would be saved
    // ahead of the real one and read instead of it next time.
    const juce::Identifier compareType (compareTag), mappingsType (mappingsTag);

    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType (compareType) || (child.hasType (mappingsType) && child != tree.getChildWithName (mappingsType)))
            tree.removeChild (i, nullptr);
    }

    restore.parameters = tree;
    return restore;
}

juce::ValueTree DovaStateDocument::writeCompare (const dova::Snapshot& other, bool bActive, const juce::Array<juce::AudioProcessorParameter*>& params)
{
    juce::ValueTree compare (compareTag);
    compare.setProperty ("active", bActive ? "B" : "A", nullptr);

    if (! other.values.empty())
    {
        juce::ValueTree stored (otherTag);
        stored.setProperty ("preset", other.tag, nullptr);

        for (size_t j = 0; j < other.values.size() && j < (size_t) params.size(); ++j)
        {
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[(int) j]))
            {
                juce::ValueTree entry ("P");
                entry.setProperty ("id", withID->paramID, nullptr);
                entry.setProperty ("v", (double) other.values[j], nullptr);
                stored.appendChild (entry, nullptr);
            }
        }

        compare.appendChild (stored, nullptr);
    }

    return compare;
}

DovaStateDocument::Compare DovaStateDocument::readCompare (const juce::ValueTree& compare,
    const juce::Array<juce::AudioProcessorParameter*>& params)
{
    Compare result;
    const auto stored = compare.getChildWithName (otherTag);

    if (stored.isValid())
    {
        result.other.tag = stored.getProperty ("preset").toString();

        for (auto* p : params)
        {
            const auto fallback = (double) p->getDefaultValue();
            auto x = fallback;

            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            {
                const auto entry = stored.getChildWithProperty ("id", withID->paramID);
                if (entry.isValid())
                    x = finiteNumber (entry.getProperty ("v")).value_or (fallback);
            }

            result.other.values.push_back ((float) juce::jlimit (0.0, 1.0, x));
        }
    }

    result.bActive = compare.getProperty ("active").toString() == "B";
    return result;
}

float DovaStateDocument::presetTarget (const juce::ValueTree& document, const juce::RangedAudioParameter& parameter)
{
    auto target = parameter.getDefaultValue();
    const auto entry = parameterChild (document, parameter.paramID);

    if (entry.isValid() && entry.hasProperty ("value"))
    {
        // Text that is no number reads as 0; a non-finite or overlong number as the default.
        if (const auto real = finiteNumber (entry.getProperty ("value").toString()))
        {
            const auto& range = parameter.getNormalisableRange();
            target = parameter.convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, *real));
        }
    }

    return target;
}
