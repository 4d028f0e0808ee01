/*
 * Gives a font held in memory a new family name by overwriting its name strings in place. The
 * table directory leads to the 'name' table, whose records lead to the strings. The strings keep
 * their byte lengths, so no offset or length field has to change. Reads go through a
 * bounds-checked reader, and a malformed field ends the rename with false, by which time earlier
 * strings may already be rewritten.
 */
#include "FontFamilyRename.h"

#include <cstring>

namespace keelmark::bench
{
namespace
{
/** Big-endian reads of the font's fields, false past the end of the data. */
struct Reader
{
    const juce::uint8* data;
    size_t size;

    bool u16 (size_t offset, int& value) const
    {
        if (offset + 2 > size)
            return false;

        value = (data[offset] << 8) | data[offset + 1];
        return true;
    }

    bool u32 (size_t offset, size_t& value) const
    {
        int high = 0, low = 0;
        if (! u16 (offset, high) || ! u16 (offset + 2, low))
            return false;

        // High half first: 0x0001 and 0x0203 give 0x00010203.
        value = ((size_t) high << 16) | (size_t) low;
        return true;
    }
};

bool isFamilyOrFaceName (int nameId)
{
    return nameId == 1 || nameId == 4 || nameId == 6 || nameId == 16 || nameId == 21;
}

/** The offset of the 'name' table, or 0 when the file has none (a collection has no table directory here). */
size_t nameTableOffset (const Reader& r)
{
    int tables = 0;
    if (! r.u16 (4, tables))
        return 0;

    for (int i = 0; i < tables; ++i)
    {
        // Directory records are 16 bytes each after a 12-byte header, so the third starts at 44;
        // its table offset sits 8 bytes in.
        const auto record = 12 + (size_t) i * 16;
        size_t offset = 0;

        if (record + 16 <= r.size && std::memcmp (r.data + record, "name", 4) == 0 && r.u32 (record + 8, offset))
            return offset;
    }

    return 0;
}
} // namespace

bool renameFamily (juce::MemoryBlock& font, const juce::String& tag)
{
    auto* bytes = static_cast<juce::uint8*> (font.getData());
    const Reader r { bytes, font.getSize() };
    const auto table = nameTableOffset (r);

    int count = 0, storage = 0;
    // Zero can stand for "not found" because the file's own header occupies offset 0.
    if (table == 0 || ! r.u16 (table + 2, count) || ! r.u16 (table + 4, storage))
        return false;

    auto familiesRenamed = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto record = table + 6 + (size_t) i * 12;
        int platform = 0, nameId = 0, length = 0, offset = 0;

        if (! r.u16 (record, platform) || ! r.u16 (record + 6, nameId) || ! r.u16 (record + 8, length) || ! r.u16 (record + 10, offset))
            return false;

        if (! isFamilyOrFaceName (nameId))
            continue;

        const auto start = table + (size_t) storage + (size_t) offset;
        if (start + (size_t) length > r.size)
            return false;

        // Each character is written in the record's own encoding, so the string keeps its length.
        const auto wide = platform == 0 || platform == 3;
        if (! wide && platform != 1)
            return false;

        // Two bytes per character in the wide encodings: 22 bytes hold 11 characters, so the tag
        // Copy0007 becomes Copy0007xxx. A name shorter than the tag fails, since it has no room to
        // grow.
        const auto characters = wide ? length / 2 : length;
        if (characters < tag.length())
            return false;

        for (int c = 0; c < characters; ++c)
        {
            // Keeps one byte per character, so the tag should be plain ASCII.
            const auto letter = (juce::uint8) (c < tag.length() ? tag[c] : 'x');

            if (wide)
            {
                bytes[start + (size_t) c * 2] = 0;
                bytes[start + (size_t) c * 2 + 1] = letter;
            }
            else
            {
                bytes[start + (size_t) c] = letter;
            }
        }

        // Only the two family names count towards success; a font with just full or PostScript
        // names returns false.
        if (nameId == 1 || nameId == 16)
            ++familiesRenamed;
    }

    return familiesRenamed > 0;
}
} // namespace keelmark::bench
