#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace tindra
{
/** One face of an installed font file, read through FreeType: any format FreeType reads, a face of a
    collection (.ttc) included, which the framework's own font list leaves out. Glyphs are loaded
    as they are first asked for, as outlines normalised to a height of 1 on the baseline, as the
    framework's typefaces give them.

    The file is read with plain reads at offsets, never mapped, its size fixed when it was opened: a
    file changed in place while the face is open (truncated, or another font copied over it) makes
    the face fail, never the process. A face that failed gives no more glyphs; those it gave before
    stay. A file deleted or replaced by rename goes on being read as it was.

    The framework's glyph table behind this class has no lock: use a face from the message thread.
    Linux and BSD only; elsewhere open() gives null. */
class SystemFace : public juce::CustomTypeface
{
public:
    /** The face at `index` of the file, or null when FreeType cannot read it or it has no outlines. */
    static juce::Typeface::Ptr open (const juce::File& file, int index);

    /** The em of the first face of font data in memory over its ascender-to-descender span (the
        height the framework scales a typeface to); 0 when FreeType cannot read it. */
    static float emToHeightOf (const void* data, size_t size);

    ~SystemFace() override;

    /** Whether the face gives an outline of its own for the character, loading it the first time:
        false when its character map lacks it, when the outline is empty though the character is not
        blank by nature (a space, a format character), and for a character not yet loaded once the
        face has failed. */
    bool covers (juce::juce_wchar character);

    /** The face's em over its ascender-to-descender span. */
    float emToHeight() const;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Face;
    explicit SystemFace (std::unique_ptr<Face> face);

    std::unique_ptr<Face> face;

    JUCE_DECLARE_NON_COPYABLE (SystemFace)
};
} // namespace tindra
