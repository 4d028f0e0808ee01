#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindra::systemfaces
{
/** Whether a typeface has a glyph of its own for a character, rather than its missing-glyph box. */
bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character);

/** The installed face that has a character, closest to a family and weight, as a number for
    face(): 0 when no installed face has it.

    On Linux fontconfig answers from its cache, whatever the font files' format; each face is opened
    once, the first time it is chosen. Where fontconfig is missing, a bounded number of installed
    families is tried instead, the framework's default sans-serif first. Every answer is kept, "none"
    included, so a character costs one look-up per weight and family for the life of the process;
    no lock is held while a look-up runs or a font is opened. */
int faceNumberFor (juce::juce_wchar character, bool bold, const juce::String& family);

/** The face behind a number from faceNumberFor; null for 0 or a number never given. */
juce::Typeface::Ptr face (int number);

/** Forgets the kept answers and fontconfig's sorted faces (faces already opened stay open and keep
    their numbers), so that the next look-ups run afresh: for measuring them, or after fonts were added. */
void forgetAnswers();

/** Whether typefaces take the characters they lack from installed faces: on unless a comparison
    with their own boxes turns it off. */
bool enabled();

/** Turns the fallback off for its lifetime, to draw what the typefaces alone would draw. */
class ScopedDisabled
{
public:
    ScopedDisabled();
    ~ScopedDisabled();

private:
    bool previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedDisabled)
};
} // namespace tindra::systemfaces
