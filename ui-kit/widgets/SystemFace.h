#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tindra
{
/** One face of an installed font file, read through FreeType: any format FreeType reads, a face of a
    collection (.ttc) included, which the framework's own font list leaves out. Glyphs are loaded
    as they are first asked for, as outlines normalised to a height of 1 on the baseline, as the
    framework's typefaces give them. Linux and BSD only; elsewhere open() gives null. */
class SystemFace : public juce::CustomTypeface
{
public:
    /** The face at `index` of the file, or null when FreeType cannot read it or it has no outlines. */
    static juce::Typeface::Ptr open (const juce::File& file, int index);

    ~SystemFace() override;

    /** Whether the face maps the character to a glyph of its own. */
    bool covers (juce::juce_wchar character) const;

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Face;
    explicit SystemFace (std::unique_ptr<Face> face);

    std::unique_ptr<Face> face;

    JUCE_DECLARE_NON_COPYABLE (SystemFace)
};
} // namespace tindra
