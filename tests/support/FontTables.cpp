/*
 * Patches the tables of a font held in memory by overwriting bytes where they stand. Each public
 * function wraps the block in a Reader for bounds-checked reads, finds its table through the
 * directory, and then writes through a plain pointer to the same bytes. The writes check nothing
 * themselves, so the lookups and checks have to come first. The block is never resized, which
 * keeps that pointer and the Reader valid throughout.
 */
#include "FontTables.h"

#include <cstring>

namespace fonttables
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
        // With 10 bytes of data, offset 8 is the last that can be read. On failure value is left
        // as it was.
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

        value = ((size_t) high << 16) | (size_t) low;
        return true;
    }
};

bool isFamilyOrFaceName (int nameId)
{
    return nameId == 1 || nameId == 4 || nameId == 6 || nameId == 16 || nameId == 21;
}

/** The offset of the table directory's record of a table, or 0 when the font has none (a collection
    has no table directory here). */
size_t recordOf (const Reader& r, const char* tag)
{
    int tables = 0;
    if (! r.u16 (4, tables))
        return 0;

    for (int i = 0; i < tables; ++i)
    {
        // The directory starts after a 12-byte header and has 16 bytes per record, so record 2 is
        // at 44. No record can be at 0, which leaves 0 free to mean none.
        const auto record = 12 + (size_t) i * 16;

        // The number of tables comes from the font itself, so each record is checked against the
        // real size before its tag is compared.
        if (record + 16 <= r.size && std::memcmp (r.data + record, tag, 4) == 0)
            return record;
    }

    return 0;
}

/** The offset of a table, or 0 when the font has none. */
size_t tableOffset (const Reader& r, const char* tag, size_t minimumLength = 0)
{
    size_t offset = 0, length = 0;
    const auto record = recordOf (r, tag);

    // A record holds the offset at byte 8 and the length at byte 12. minimumLength lets a caller
    // use fixed fields of the table without checking each one.
    if (record == 0 || ! r.u32 (record + 8, offset) || ! r.u32 (record + 12, length) || length < minimumLength || offset + length > r.size)
        return 0;

    return offset;
}

void putU16 (juce::uint8* bytes, size_t offset, int value)
{
    bytes[offset] = (juce::uint8) ((value >> 8) & 0xff);
    bytes[offset + 1] = (juce::uint8) (value & 0xff);
}

void putU32 (juce::uint8* bytes, size_t offset, size_t value)
{
    putU16 (bytes, offset, (int) ((value >> 16) & 0xffff));
    putU16 (bytes, offset + 2, (int) (value & 0xffff));
}
} // namespace

// Names are overwritten as the loop reaches them, so a false result may leave earlier ones already
// changed.
bool renameFamily (juce::MemoryBlock& font, const juce::String& tag)
{
    auto* bytes = static_cast<juce::uint8*> (font.getData());
    const Reader r { bytes, font.getSize() };
    const auto table = tableOffset (r, "name");

    int count = 0, storage = 0;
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

        // Offsets count from the string storage, which itself counts from the table: a table at
        // 1000 with storage at 78 and a string at 20 gives 1098.
        const auto start = table + (size_t) storage + (size_t) offset;
        if (start + (size_t) length > r.size)
            return false;

        // Each character is written in the record's own encoding, so the string keeps its length.
        const auto wide = platform == 0 || platform == 3;
        if (! wide && platform != 1)
            return false;

        const auto characters = wide ? length / 2 : length;
        if (characters < tag.length())
            return false;

        for (int c = 0; c < characters; ++c)
        {
            // With the tag "Test", a name of seven characters becomes "Testxxx".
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

        // The full and PostScript names alone are not enough for success; a family name must have
        // been replaced.
        if (nameId == 1 || nameId == 16)
            ++familiesRenamed;
    }

    return familiesRenamed > 0;
}

bool cutTable (juce::MemoryBlock& font, const char* tag, int keep)
{
    auto* bytes = static_cast<juce::uint8*> (font.getData());
    const Reader r { bytes, font.getSize() };
    const auto record = recordOf (r, tag);
    size_t length = 0;

    if (record == 0 || ! r.u32 (record + 12, length) || keep < 0 || (size_t) keep > length)
        return false;

    // Only the length in the directory changes; the bytes past the cut stay in the block. An
    // 'hhea' table cut to 8 is then refused by flattenLineMetrics, which needs 10.
    putU32 (bytes, record + 12, (size_t) keep);
    return true;
}

bool flattenLineMetrics (juce::MemoryBlock& font)
{
    auto* bytes = static_cast<juce::uint8*> (font.getData());
    const Reader r { bytes, font.getSize() };
    // The minimum lengths reach just past the last field written, 8 + 2 and 76 + 2. Both tables
    // are found before the first write, so a false result leaves the font unchanged.
    const auto hhea = tableOffset (r, "hhea", 10);
    const auto os2 = tableOffset (r, "OS/2", 78);

    if (hhea == 0 || os2 == 0)
        return false;

    // hhea: ascender, descender, line gap. OS/2: the typographic ascender, descender and line gap,
    // then the Windows ascent and descent.
    for (const auto offset : { hhea + 4, hhea + 6, hhea + 8, os2 + 68, os2 + 70, os2 + 72, os2 + 74, os2 + 76 })
        putU16 (bytes, offset, 0);

    return true;
}
} // namespace fonttables
