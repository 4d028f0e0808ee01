/*
 * Holds the factory presets and applies them to the parameters. A preset lists only the controls
 * that it moves, in the parameters' own units; apply returns the others to their defaults, except
 * bypass. The position in the list is the program number the host sees, while the menu has its own
 * order, derived from the category in front of " / " in each name.
 */
#include "Presets.h"

#include "Parameters.h"

#include <cmath>

// Inserting or reordering entries changes the program numbers. "Init" must stay first, because
// resetToDefaults applies the front entry and sets program 0.
const std::vector<DovaPresets::Preset>& DovaPresets::all()
{
    // Sample-count delays are counted at 44.1 kHz and divided in single precision.
    static const std::vector<Preset> presets {
        { "Init", {}, "Every control at rest; the track passes unchanged." },
        { "Bass / DI to Amp", { { DovaParams::delay, 2.0f } },
          "Delay 2 ms. Insert on the DI: a bass amp miked close usually arrives 1 to 3 ms after its DI "
          "(converter plus cabinet distance)." },
        { "Bass / Flip the Bus", { { DovaParams::polarity, 1.0f } },
          "Polarity inverted. Insert on the DI when the amp track comes back inverted from its chain." },
        { "Bass / Kick and Bass", { { DovaParams::rotate, 90.0f }, { DovaParams::center, 60.0f } },
          "Rotate 90 degrees around 60 Hz. Insert on the bass with the kick as reference, so the two "
          "lows stop cancelling without moving the attack." },
        { "Drums / Snare to Overheads", { { DovaParams::delay, 2.0f } },
          "Delay 2 ms. Insert on the snare close mic: overheads about 70 cm above the snare hear it "
          "some 2 ms later." },
        { "Drums / Snare Bottom", { { DovaParams::polarity, 1.0f } },
          "Polarity inverted. Insert on the snare bottom mic, which faces the top mic." },
        { "Drums / Kick In to Out", { { DovaParams::delay, 1.0f }, { DovaParams::center, 60.0f } },
          "Delay 1 ms, center 60 Hz. Insert on the inside kick mic; the outside mic sits about 30 cm "
          "further from the beater." },
        { "Drums / Flip Overhead", { { DovaParams::polarity, 1.0f } },
          "Polarity inverted. Insert on an overhead that was wired or placed inverted." },
        { "Drums / Snare 100 Samples", { { DovaParams::delay, 100.0f / 44.1f } },
          "Delay of 100 samples at 44.1 kHz (2.268 ms). Insert on the snare close mic." },
        { "Drums / Overheads Flipped and Late", { { DovaParams::polarity, 1.0f }, { DovaParams::delay, 55.0f / 44.1f } },
          "Polarity inverted, delay of 55 samples at 44.1 kHz (1.247 ms). Insert on the close mic "
          "when the overheads are both inverted and late." },
        { "Guitar / Two Mics", { { DovaParams::rotate, 45.0f }, { DovaParams::center, 300.0f } },
          "Rotate 45 degrees around 300 Hz. Insert on the closer of two cabinet mics." },
        { "Guitar / Close and Sub", { { DovaParams::delay, 13.0f / 44.1f } },
          "Delay of 13 samples at 44.1 kHz (0.295 ms). Insert on the close mic against a second mic "
          "10 cm behind it." },
        { "Guitar / Amp and DI", { { DovaParams::delay, 2.0f }, { DovaParams::rotate, 45.0f }, { DovaParams::center, 300.0f } },
          "Delay 2 ms, rotate 45 degrees around 300 Hz. Insert on the DI against the miked amp." },
    };

    return presets;
}

// "Bass / DI to Amp" gives "Bass"; a name without the separator, such as "Init", gives an empty
// string.
juce::String DovaPresets::categoryOf (const Preset& preset)
{
    const juce::String name (preset.name);
    const auto split = name.indexOf (" / ");
    return split < 0 ? juce::String() : name.substring (0, split);
}

// Returns list positions, not presets, so a menu choice can be used directly as a program number.
// Presets without a category come first, then each category in order of first appearance. For
// example, the categories Bass, Drums, Bass give 0, 2, 1.
std::vector<int> DovaPresets::menuOrderOf (const std::vector<Preset>& presets)
{
    std::vector<int> result;
    juce::StringArray categories;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto category = categoryOf (presets[i]);

        if (category.isEmpty())
            result.push_back ((int) i);
        else
            categories.addIfNotAlreadyThere (category);
    }

    // Runs through the whole list once per category, which keeps the list order within each group.
    for (const auto& category : categories)
        for (size_t i = 0; i < presets.size(); ++i)
            if (categoryOf (presets[i]) == category)
                result.push_back ((int) i);

    return result;
}

const std::vector<int>& DovaPresets::menuOrder()
{
    // Worked out once, which is enough because the list from all() never changes.
    static const std::vector<int> order = menuOrderOf (all());

    return order;
}

// Changes parameters only. The callers set the program number, clear the user preset name and
// suspend undo recording around the call.
void DovaPresets::apply (const Preset& preset, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto* p : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (ranged == nullptr || ranged->paramID == DovaParams::bypass)
            continue;

        // Starting from the default is what clears the previous preset: "Bass / DI to Amp" sets
        // delay to 2 ms and puts rotate, trim and the rest back to rest. If an id were listed
        // twice, the later value would win.
        auto target = ranged->getDefaultValue();

        for (const auto& [id, value] : preset.values)
            if (ranged->paramID == id)
                target = ranged->convertTo0to1 (value);

        // Both sides are on the 0 to 1 scale. A parameter already at its target gets no gesture,
        // so the host sees only real changes.
        if (std::abs (ranged->getValue() - target) > 1.0e-7f)
        {
            ranged->beginChangeGesture();
            ranged->setValueNotifyingHost (target);
            ranged->endChangeGesture();
        }
    }
}
