#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindra::systemfaces
{
/** Whether a typeface has a glyph of its own for a character, rather than its missing-glyph box. */
bool hasGlyph (juce::Typeface& typeface, juce::juce_wchar character);

/** The installed face that draws a character, closest to a family and weight, as a number for
    face(): 0 when no installed face does.

    On Linux fontconfig orders the installed faces from its cache, whatever the font files' format,
    and the character goes to the first of them that opens and really gives its outline. Each face
    is opened once, the first time it is tried; one that cannot be opened is never tried again, for
    any character. Where fontconfig is missing, a bounded number of installed families is tried
    instead, the framework's default sans-serif first.

    Every answer is kept, "none" included, so a character costs one look-up per weight and family
    for the life of the process. No lock of these answers is held while a font is opened; the first
    sort of a family and weight holds the finder's lock, so a look-up on another thread meanwhile
    waits for it. */
int faceNumberFor (juce::juce_wchar character, bool bold, const juce::String& family);

/** The face behind a number from faceNumberFor; null for 0 or a number never given. */
juce::Typeface::Ptr face (int number);

/** A typeface's em over its ascender-to-descender span, the height the framework scales it to: an
    installed face's own; for a typeface the framework opened, that of the file fontconfig lists
    under its family and style, read once; 0 where it cannot be known. */
float emToHeight (juce::Typeface& typeface);

/** Forgets the kept answers and fontconfig's sorted faces, so that the next look-ups run afresh: for
    measuring them. Faces already opened stay open and keep their numbers, places that could not be
    opened stay refused, and each FallbackTypeface keeps the answers it was given: a typeface made
    afterwards sees the fonts installed since, one made before does not. */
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
