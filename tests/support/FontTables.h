#pragma once

#include <juce_core/juce_core.h>

/** Changes to the tables of a TrueType/OpenType font in memory (a single font, not a collection),
    for fixtures that need installed faces of their own: each change is made in place, so no offset
    or length of another table moves. Table checksums are left stale; FreeType and fontconfig do not
    check them. Each returns false when the data lacks what it changes. */
namespace fonttables
{
/** Gives the font a family of its own: every family and face name of its 'name' table (name IDs 1,
    4, 6, 16 and 21) is overwritten with `tag`, padded with 'x' to the string's own length. False
    when the font has no family name, or a name is shorter than the tag or in an encoding other than
    UTF-16BE (platforms 0 and 3) or 8-bit (platform 1). `tag` must be ASCII letters and digits, as a
    PostScript name (ID 6) allows. */
bool renameFamily (juce::MemoryBlock& font, const juce::String& tag);

/** Cuts a table down to its first `keep` bytes, as a damaged file has it: the table directory gives
    it that length. */
bool cutTable (juce::MemoryBlock& font, const char* tag, int keep);

/** Sets every ascender, descender and line gap of the 'hhea' and 'OS/2' tables to 0, so the font
    has no line height. */
bool flattenLineMetrics (juce::MemoryBlock& font);
} // namespace fonttables
