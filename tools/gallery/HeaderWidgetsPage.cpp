/*
 * Builds one sheet in four bands: a complete header row, dark keys in six states, preset fields,
 * and engage keys. Each band walks a local table, hands a new widget to the sheet, and then sets
 * the widget's state through the reference that comes back. Hover and pressed looks are forced
 * with setState, as no mouse is involved. The header row uses fixed positions, while the lower
 * bands advance a running x by the width of what was just placed plus a gap.
 */
#include "Pages.h"

#include <DarkKey.h>
#include <EngageKey.h>
#include <Palette.h>
#include <PresetField.h>

namespace pages
{
std::unique_ptr<GallerySheet> headerWidgets (const tindra::Fonts& fonts)
{
    auto sheet = std::make_unique<GallerySheet> (fonts, "header-widgets", 960, 260, tindra::palette().canvas);

    struct Key
    {
        const char* title;
        tindra::Icon icon;
        const char* caption;
        juce::Rectangle<int> bounds;
    };

    // The header row as the window lays it out.
    const Key keys[] = {
        { "Menu", tindra::Icon::menu, "", { 240, 6, 28, 28 } },
        { "Save", tindra::Icon::save, "", { 272, 6, 28, 28 } },
        { "Previous preset", tindra::Icon::previous, "", { 524, 6, 28, 28 } },
        { "Next preset", tindra::Icon::next, "", { 556, 6, 28, 28 } },
        { "A", tindra::Icon::none, "A", { 684, 6, 28, 28 } },
        { "B", tindra::Icon::none, "B", { 716, 6, 28, 28 } },
        { "A>B", tindra::Icon::none, "A>B", { 748, 6, 44, 28 } },
        { "Undo", tindra::Icon::undo, "", { 804, 6, 28, 28 } },
        { "Redo", tindra::Icon::redo, "", { 836, 6, 28, 28 } },
        { "Settings", tindra::Icon::settings, "", { 876, 6, 28, 28 } },
        { "Help", tindra::Icon::help, "", { 908, 6, 28, 28 } },
    };

    for (auto& k : keys)
    {
        // The sheet caption stays empty here, since these keys stand too close together for text
        // below them; k.caption goes to the key itself. The preset field further down carries one
        // caption for the whole row.
        auto& key = sheet->add (std::make_unique<tindra::DarkKey> (fonts, k.title, k.icon, k.caption), k.bounds, {});
        // Whole titles are compared, so "A" is lit and "A>B" is not.
        key.lit = juce::String (k.title) == "A";
        key.setEnabled (juce::String (k.title) != "Redo");
    }

    // Fills the gap between the Save key, which ends at 300, and the Previous key, which starts at
    // 524: from 304 to 520, 4 units clear on both sides.
    auto& field = sheet->add (std::make_unique<tindra::PresetField> (fonts), { 304, 6, 216, 28 }, "header row: A lit, Redo disabled");
    field.preset = "Drums / Snare top and bottom";
    field.origin = "Factory";

    // Single keys in each state.
    struct State
    {
        const char* caption;
        bool lit, enabled;
        juce::Button::ButtonState state;
    };

    const State states[] = {
        { "plain", false, true, juce::Button::buttonNormal },
        { "hover", false, true, juce::Button::buttonOver },
        { "pressed", false, true, juce::Button::buttonDown },
        { "lit", true, true, juce::Button::buttonNormal },
        { "lit pressed", true, true, juce::Button::buttonDown },
        { "disabled", false, false, juce::Button::buttonNormal },
    };

    auto x = 20;
    for (auto& s : states)
    {
        // Shows each state twice, first as an icon key and then as a text key. Just the second
        // gets the state's name below it, so the name is not repeated for the pair.
        for (auto caption : { "", "A>B" })
        {
            const auto isCaption = juce::String (caption).isNotEmpty();
            auto& key = sheet->add (std::make_unique<tindra::DarkKey> (fonts, "Key", isCaption ? tindra::Icon::none : tindra::Icon::undo, caption),
                { x, 70, isCaption ? 44 : 28, 28 },
                isCaption ? s.caption : "");
            key.lit = s.lit;
            key.setEnabled (s.enabled);
            key.setState (s.state);
            // An icon key takes 28 + 8 and a text key 44 + 20, so a pair takes 100 and the six
            // states start at 20, 120 and so on up to 520.
            x += isCaption ? 64 : 36;
        }
    }

    // Preset fields: hover, pressed, user origin, no origin, too narrow for the name.
    struct FieldCase
    {
        const char* caption;
        const char* preset;
        const char* origin;
        int width;
        juce::Button::ButtonState state;
    };

    const FieldCase fields[] = {
        { "hover", "Guitar / DI and amp", "Factory", 216, juce::Button::buttonOver },
        { "pressed", "Kick / In and out", "User", 216, juce::Button::buttonDown },
        { "no origin", "Untitled", "", 216, juce::Button::buttonNormal },
        { "too narrow: squeezed, then cut", "A very long preset name indeed", "Factory", 150, juce::Button::buttonNormal },
    };

    x = 20;
    for (auto& f : fields)
    {
        auto& pf = sheet->add (std::make_unique<tindra::PresetField> (fonts), { x, 130, f.width, 28 }, f.caption);
        pf.preset = f.preset;
        pf.origin = f.origin;
        pf.setState (f.state);
        // Steps by the field's own width, so the narrow case needs no special handling: the fields
        // start at 20, 256, 492 and 728, and the last ends at 878.
        x += f.width + 20;
    }

    // Engage key states.
    struct EngageCase
    {
        const char* caption;
        bool engaged;
        juce::Button::ButtonState state;
    };

    const EngageCase engageCases[] = {
        { "engaged", true, juce::Button::buttonNormal },
        { "engaged pressed", true, juce::Button::buttonDown },
        { "bypassed", false, juce::Button::buttonNormal },
        { "bypassed hover", false, juce::Button::buttonOver },
    };

    x = 20;
    for (auto& e : engageCases)
    {
        auto& key = sheet->add (std::make_unique<tindra::EngageKey> (fonts), { x, 194, 136, 40 }, e.caption);
        key.engaged = e.engaged;
        key.setState (e.state);
        // 136 for the key and 24 for the gap; the fourth key ends at 636.
        x += 160;
    }

    return sheet;
}
} // namespace pages
