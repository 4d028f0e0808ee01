#pragma once

#include <juce_core/juce_core.h>

namespace keelmark::bench
{
/** Gives a TrueType/OpenType file a family of its own, for fixtures that need many installed
    families: every family and face name of its 'name' table (name IDs 1, 4, 6, 16 and 21) is
    overwritten in place with `tag`, padded with 'x' to the string's own length, so no offset or
    length moves. Table checksums are left stale; FreeType and fontconfig do not check them.
    False when the data is not a single font, has no family name, or a name is shorter than the tag
    or in an encoding other than UTF-16BE (platforms 0 and 3) or 8-bit (platform 1). `tag` must be
    ASCII letters and digits, as a PostScript name (ID 6) allows. */
bool renameFamily (juce::MemoryBlock& font, const juce::String& tag);
} // namespace keelmark::bench
