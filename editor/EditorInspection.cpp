/*
 * Lets a caller put the editor into a chosen state and read back what it shows. The setters bring
 * their input into range before it reaches a parameter, the window size or a frame index.
 * textLayout gathers the layouts of the parts, and place moves each from its own coordinates onto
 * the canvas and tags it with a region name. The lookups hand out pointers to components the
 * editor still owns.
 */
#include "TindraEditor.h"

#include <cmath>

namespace
{
/** Moves every item of a layout onto the canvas and tags it with its region. */
void place (const tindra::Layout& layout,
    juce::Point<float> origin,
    const juce::String& region,
    juce::Rectangle<float> regionBounds,
    std::vector<TindraEditor::PlacedText>& texts,
    std::vector<TindraEditor::PlacedShape>& shapes)
{
    for (const auto& item : layout.texts)
    {
        if (item.text.isEmpty())
            continue;

        // The layout is const, so a copy is moved. The move comes before ink() is called, so the
        // ink is taken from the item at its canvas position.
        auto moved = item;
        moved.area = item.area + origin;
        texts.push_back ({ moved.text,
            moved.font,
            moved.area,
            moved.justification.getFlags(),
            moved.colour,
            moved.flag,
            moved.ink(),
            region,
            regionBounds });
    }

    for (const auto& shape : layout.shapes)
        shapes.push_back ({ shape.area + origin, shape.kind, region });
}

/** The top-left corner of a child of the canvas, in canvas coordinates. */
juce::Point<float> originOf (const juce::Component& c)
{
    return c.getPosition().toFloat();
}
} // namespace

void TindraEditor::setParam (const char* paramID, float value)
{
    auto* parameter = processorRef.apvts.getParameter (paramID);

    // The framework's conversion does not clamp a NaN: it must never reach a parameter.
    if (parameter == nullptr || ! std::isfinite (value))
        return;

    const auto& range = parameter->getNormalisableRange();
    // Clamped in the parameter's own units and then converted to 0..1, the form the host takes: on
    // a range of 0 to 10, a value of 14 is sent as 1.
    const auto clamped = juce::jlimit (range.start, range.end, value);
    // The begin and end calls let the host record the change as one complete edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (clamped));
    parameter->endChangeGesture();
}

void TindraEditor::setScale (float scale)
{
    // A scale of 3 is held to 2 and gives 1920 x 1200; 0.5 is raised to 0.75 and gives 720 x 450;
    // NaN or infinity gives 960 x 600.
    const auto s = std::isfinite (scale) ? juce::jlimit (0.75f, 2.0f, scale) : 1.0f;
    setSize (juce::roundToInt (960.0f * s), juce::roundToInt (600.0f * s));
}

bool TindraEditor::sizeFits (float scale) const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Before the editor is on screen its bounds say nothing about a display, so a single unit at
    // the desktop's origin picks one.
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds())
                                      : displays.getDisplayForRect ({ 0, 0, 1, 1 });
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    // With no display at all there is no limit to check against, so any scale fits.
    if (display == nullptr)
        return true;

    return windowsize::fits (scale, display->userArea);
}

void TindraEditor::forceMeterPanel (int referenceToShow, Readings readingsToShow)
{
    forcedReference = referenceToShow;

    // A negative number is stored in forcedReference but leaves the current reference, readings
    // and card state as they are.
    if (referenceToShow >= 0)
    {
        reference = referenceToShow;
        readings = readingsToShow;
        // The valid flag is passed on for reference 2 alone; for other numbers the card is told
        // the reading is not valid.
        card.setState ({ referenceToShow,
            readingsToShow.presence,
            referenceToShow == 2 && readingsToShow.valid,
            readingsToShow.correlation });
    }

    // Both cached images are dropped, so the next paint cannot show the earlier state.
    card.glass = {};
    card.overlay = {};
    card.repaint();
    content.repaint();
}

void TindraEditor::pinMotion (float rings, float line, float glow)
{
    motionPinned = true;
    // Out-of-range or NaN levels pin the nearest end rather than reaching an image index.
    const auto steps = [] (float level, int top)
    {
        // The inner limit keeps a huge level within what an int can hold before rounding: 1e30
        // becomes 2, then 12, then 6 for a top of 6. A level of 0.5 gives step 3.
        return std::isfinite (level) ? juce::jlimit (0, top, juce::roundToInt ((float) top * juce::jlimit (-1.0f, 2.0f, level))) : 0;
    };
    ringsFrame = steps (rings, 6);
    lineFrame = steps (line, 10);

    for (auto* tile : { &ringsLeft, &ringsRight, &lineLeaf })
    {
        const auto lineLevel = tile->line ? lineFrame : 0;
        // Repaints a tile just when its frame changes, so pinning the same levels again costs no
        // drawing.
        if (tile->ringsLevel != ringsFrame || tile->lineLevel != lineLevel)
        {
            tile->ringsLevel = ringsFrame;
            tile->lineLevel = lineLevel;
            tile->repaint();
        }
    }

    logo.level = std::isfinite (glow) ? juce::jlimit (0.0f, 1.0f, glow) : 0.0f;
    // Nine steps, 0 to 8: a glow of 0.6 gives 4.8 and so step 5. The exact level is kept even when
    // the step stays the same.
    const auto step = juce::roundToInt (8.0f * logo.level);
    if (step != logo.glowStep)
    {
        logo.glowStep = step;
        logo.repaint();
    }
}

juce::Rectangle<float> TindraEditor::titleBounds() const
{
    const auto b = logo.wordmark.getBounds() + juce::Point<float> (300.0f, 52.0f);
    // Adds half a unit on each side: x 10 with width 100 becomes 9.5 with 101.
    return { b.getX() - 0.5f, b.getY() - 0.5f, juce::jmax (0.0f, b.getWidth() + 1.0f), juce::jmax (0.0f, b.getHeight() + 1.0f) };
}

void TindraEditor::textLayout (std::vector<PlacedText>& texts, std::vector<PlacedShape>& shapes) const
{
    // Header and meter panel layouts are already in canvas coordinates, so they take a zero
    // origin; the other parts are shifted by their component's position.
    place (content.layout(), {}, "header", {}, texts, shapes);
    place (logo.layout(), originOf (logo), "logo", {}, texts, shapes);
    place (meterCardLayout (0), {}, "meter panel", {}, texts, shapes);

    for (auto* knob : { delayKnob.get(), rotateKnob.get(), fineKnob.get(), centerKnob.get(), trimKnob.get() })
    {
        const auto origin = originOf (*knob);
        const auto half = knob->diameter / 2.0f;
        // The square around the dial, from the knob's centre: origin 100, centre 115 and diameter
        // 150 give a left edge of 140.
        const juce::Rectangle<float> dial { origin.x + knob->centre.x - half, origin.y + knob->centre.y - half, knob->diameter, knob->diameter };
        place (knob->checkLayout(), origin, knob->title, dial, texts, shapes);
    }

    for (auto* key : { &polarityKey, &sumKey, &nullKey })
        place (key->checkLayout(), originOf (*key), key->getName(), key->getBounds().reduced (dovakit::FootKey::glowRoom).toFloat(), texts, shapes);

    for (auto* key : { &menuKey, &saveKey, &previousKey, &nextKey, &aKey, &bKey, &copyKey, &undoKey, &redoKey, &settingsKey, &helpKey })
        place (key->layout(), originOf (*key), key->getName(), key->getBounds().toFloat(), texts, shapes);

    place (presetField.layout(), originOf (presetField), "preset", presetField.getBounds().toFloat(), texts, shapes);
    place (inMeter.layout(), originOf (inMeter), "IN", {}, texts, shapes);
    place (outMeter.layout(), originOf (outMeter), "OUT", {}, texts, shapes);
    place (engageKey.layout(), originOf (engageKey), "engage", {}, texts, shapes);
}

// Gives nullptr for an ID that has no knob, so callers must check the result.
dovakit::RoomKnob* TindraEditor::knobFor (const juce::String& paramID) const
{
    if (paramID == DovaParams::delay)
        return delayKnob.get();
    if (paramID == DovaParams::rotate)
        return rotateKnob.get();
    if (paramID == DovaParams::fine)
        return fineKnob.get();
    if (paramID == DovaParams::center)
        return centerKnob.get();
    if (paramID == DovaParams::trim)
        return trimKnob.get();
    return nullptr;
}

std::vector<juce::Component*> TindraEditor::controls() const
{
    // A const method sees the member keys as const, hence the cast. The knobs need none, because a
    // const smart pointer still gives out a mutable object.
    auto* self = const_cast<TindraEditor*> (this);
    return { delayKnob.get(),
        rotateKnob.get(),
        fineKnob.get(),
        centerKnob.get(),
        trimKnob.get(),
        &self->polarityKey,
        &self->sumKey,
        &self->nullKey,
        &self->menuKey,
        &self->saveKey,
        &self->previousKey,
        &self->nextKey,
        &self->aKey,
        &self->bKey,
        &self->copyKey,
        &self->undoKey,
        &self->redoKey,
        &self->settingsKey,
        &self->helpKey,
        &self->presetField,
        &self->engageKey };
}

// Searches the dark keys alone; the foot keys and the engage key are not found here. The name must
// match exactly, including case.
tindra::DarkKey* TindraEditor::keyNamed (const juce::String& name) const
{
    auto* self = const_cast<TindraEditor*> (this);
    for (auto* key : { &self->menuKey, &self->saveKey, &self->previousKey, &self->nextKey, &self->aKey, &self->bKey, &self->copyKey, &self->undoKey, &self->redoKey, &self->settingsKey, &self->helpKey })
        if (key->getName() == name)
            return key;
    return nullptr;
}

juce::String TindraEditor::presetName() const
{
    // A user preset's name comes first; the processor's current program is named when there is
    // none.
    const auto user = userPresetNameNow();
    return user.isNotEmpty() ? user : processorRef.getProgramName (processorRef.getCurrentProgram());
}

void TindraEditor::toggleEngage()
{
    if (bypassParameter == nullptr)
        return;

    bypassParameter->beginChangeGesture();
    // The value is in 0..1 and anything below 0.5 counts as off, so the result is exactly 0 or 1.
    bypassParameter->setValueNotifyingHost (bypassParameter->getValue() < 0.5f ? 1.0f : 0.0f);
    bypassParameter->endChangeGesture();
    refreshKeys();
}
