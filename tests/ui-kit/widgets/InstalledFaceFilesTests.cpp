#include "ui-kit/InstalledFaces.h"

#include <fcntl.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

// The installed faces behind the letters the embedded typefaces lack are files anyone may change
// while a host runs: a letter comes from the first face that really draws it, a face whose file
// changed gives way to the next, and the process never dies of it.
namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** How a letter of a text comes out through a typeface with the fallback. */
struct Letter
{
    juce::juce_wchar character;
    juce::String face; // the family of the typeface that draws it
    bool blank;        // drawn as nothing at all
};

/** The text drawn as a window draws it, then each of its letters as it came out. */
std::vector<Letter> drawn (juce::Typeface::Ptr typeface, const juce::String& text)
{
    const auto font = juce::Font (typeface).withHeight (24.0f);
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        g.setFont (font);
        g.setColour (juce::Colours::white);
        g.drawSingleLineText (text, 4, 30);
    }

    std::vector<Letter> letters;
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions (text, glyphs, offsets);

    for (int i = 0; i < text.length(); ++i)
    {
        juce::Path outline;
        const auto c = text[i];
        typeface->getOutlineForGlyph (glyphs[i], outline);
        letters.push_back ({ c, kittest::drawingFace (*typeface, c)->getName(), outline.isEmpty() });
    }

    return letters;
}

/** Letters as expected: none blank, each drawn by the face named. */
void expectDrawnBy (const std::vector<Letter>& letters, const juce::String& face, const std::string& what)
{
    for (const auto& l : letters)
    {
        EXPECT_FALSE (l.blank) << what << ": U+" << juce::String::toHexString ((int) l.character);
        EXPECT_EQ (l.face, face) << what << ": U+" << juce::String::toHexString ((int) l.character);
    }
}

/** Writes data over a file in place, as cp does: the same file, truncated and written anew. */
bool copyOver (const juce::File& file, const juce::MemoryBlock& data)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return false;

    const auto written = ::write (fd, data.getData(), data.getSize());
    ::close (fd);
    return written == (ssize_t) data.getSize();
}

/** Writes data to a new file beside it and renames that over it, as package managers do. */
bool replaceByRename (const juce::File& file, const juce::MemoryBlock& data)
{
    const auto fresh = file.getSiblingFile (file.getFileName() + ".new");
    return fresh.replaceWithData (data.getData(), data.getSize()) && ::rename (fresh.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}

const juce::String nextFace = "DejaVu Sans";
} // namespace

//==============================================================================
TEST (InstalledFontFileChanged, ItsFaceGivesWayToTheNextAndTheProcessLives)
{
    enum class Change
    {
        truncatedInPlace,
        otherFontCopiedOver,
        deleted,
        replacedByRename,
    };

    struct Case
    {
        const char* what;
        Change change;
        bool drawnBefore;   // whether the face drew letters before its file changed
        bool stillReadable; // whether the face as opened is still there to read afterwards
    };

    // A file deleted or replaced by rename stays readable through the face that has it open; one
    // changed in place does not. A face never opened before the change finds the file as it is then.
    const Case cases[] = {
        { "truncated in place, face drawing", Change::truncatedInPlace, true, false },
        { "truncated in place, face not yet opened", Change::truncatedInPlace, false, false },
        { "another font copied over it, face drawing", Change::otherFontCopiedOver, true, false },
        { "another font copied over it, face not yet opened", Change::otherFontCopiedOver, false, false },
        { "deleted, face drawing", Change::deleted, true, true },
        { "deleted, face not yet opened", Change::deleted, false, false },
        { "replaced by rename, face drawing", Change::replacedByRename, true, true },
        { "replaced by rename, face not yet opened", Change::replacedByRename, false, false },
    };

    // The other font: DM Sans, smaller, and without the letters.
    const auto other = kittest::embeddedFont ("DMSans-Regular.ttf");
    ASSERT_GT (other.getSize(), 0u);

    kittest::FontFolder folder;
    std::vector<juce::File> files;
    for (size_t i = 0; i < std::size (cases); ++i)
        files.push_back (folder.addCopy (kittest::dejaVuSans(), "Kfile" + juce::String ((int) i)));
    ASSERT_TRUE (folder.install());

    const auto before = utf8 ("Жж"), after = utf8 ("Яя");

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto& file = files[i];
        const auto family = kittest::familyOf (file);
        ASSERT_TRUE (fontconfigLists (after[0], family)) << c.what;

        const auto typeface = kittest::fallbackNamed (family);

        if (c.drawnBefore)
            expectDrawnBy (drawn (typeface, before), family, c.what + std::string (", before"));

        switch (c.change)
        {
            case Change::truncatedInPlace: ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 1000), 0); break;
            case Change::otherFontCopiedOver: ASSERT_TRUE (copyOver (file, other)); break;
            case Change::deleted: ASSERT_TRUE (file.deleteFile()); break;
            case Change::replacedByRename: ASSERT_TRUE (replaceByRename (file, other)); break;
        }

        // New letters: from the face as long as it can still read them, else from the next one.
        expectDrawnBy (drawn (typeface, after), c.stillReadable ? family : nextFace, c.what + std::string (", new letters"));

        // Letters drawn before keep what they were given.
        if (c.drawnBefore)
            expectDrawnBy (drawn (typeface, before), family, c.what + std::string (", letters drawn before"));
    }
}

TEST (InstalledFaceOrder, ALetterComesFromTheFirstFaceThatReallyDrawsIt)
{
    struct Case
    {
        const char* what;
        std::function<bool (juce::MemoryBlock&)> damage;
        bool deletedAfterListing;
    };

    // fontconfig lists each first face with the letters; none of them can really give them.
    const Case cases[] = {
        { "its file deleted after fontconfig listed it", {}, true },
        { "its glyph table cut", [] (juce::MemoryBlock& font)
            { return fonttables::cutTable (font, "glyf", 4); },
            false },
        { "refused on opening: no line height", [] (juce::MemoryBlock& font)
            { return fonttables::flattenLineMetrics (font); },
            false },
    };

    kittest::FontFolder folder;
    std::vector<juce::File> files;
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        files.push_back (folder.addCopy (kittest::dejaVuSans(), "Korder" + juce::String ((int) i), cases[i].damage));
        ASSERT_TRUE (files.back().existsAsFile()) << cases[i].what;
    }
    ASSERT_TRUE (folder.install());

    const auto text = utf8 ("Жж Яя Ωα");

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto family = kittest::familyOf (files[i]);
        ASSERT_TRUE (fontconfigLists (text[0], family)) << c.what;

        if (c.deletedAfterListing)
        {
            ASSERT_TRUE (files[i].deleteFile());
        }

        // Asked twice, in two typefaces: a face that failed once is passed over for every letter.
        for (const auto& letters : { text, utf8 ("Бб") })
        {
            for (const auto& l : drawn (kittest::fallbackNamed (family), letters))
            {
                const auto what = std::string (c.what) + ": U+" + juce::String::toHexString ((int) l.character).toStdString();
                EXPECT_FALSE (l.blank && l.character != ' ') << what;
                EXPECT_EQ (l.face, l.character == ' ' ? family : nextFace) << what;
            }
        }
    }
}

//==============================================================================
namespace
{
/** A glyph as its face's file has it: outline height and advance in ems, read with FreeType alone. */
struct EmMeasure
{
    float height = 0.0f, advance = 0.0f;
    float emToHeight = 0.0f; // the face's em over its ascender-to-descender span
};

EmMeasure measureInEms (const juce::MemoryBlock& file, juce::juce_wchar c)
{
    EmMeasure m;
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return m;

    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (file.getData()), (FT_Long) file.getSize(), 0, &face) == 0)
    {
        if (FT_Load_Char (face, (FT_ULong) c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
        {
            FT_BBox box {};
            FT_Outline_Get_CBox (&face->glyph->outline, &box);
            m.height = (float) (box.yMax - box.yMin) / (float) face->units_per_EM;
            m.advance = (float) face->glyph->metrics.horiAdvance / (float) face->units_per_EM;
        }

        m.emToHeight = (float) face->units_per_EM / (float) (face->ascender - face->descender);
        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return m;
}

juce::MemoryBlock fileData (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
} // namespace

TEST (FallbackLetterSize, ALetterFromAnotherFaceTakesTheOwnTypefacesEm)
{
    struct Case
    {
        const char* what;
        juce::Typeface::Ptr typeface; // with the fallback
        juce::MemoryBlock ownFile;    // the typeface's own font file
        juce::juce_wchar character;
        juce::MemoryBlock file; // the file of the face that draws the character
        const char* face;
    };

    const auto dmSans = kittest::embeddedFont ("DMSans-Regular.ttf");

    // A typeface the framework opens itself from an installed file, as it opens the face its own
    // windows draw in (the file dialog), wrapped as the window's default look wraps it: its em is
    // looked up from the file fontconfig lists for it. A copy of DM Sans, whose em differs enough
    // from WenQuanYi Micro Hei's to tell.
    kittest::FontFolder folder;
    const auto copy = folder.addCopy (dmSans, "Kframe");
    ASSERT_TRUE (folder.install());
    juce::Typeface::scanFolderForFonts (folder.folder);
    const auto frameworks = tindra::FallbackTypeface::wrap (juce::Font (kittest::familyOf (copy), "Regular", 12.0f).getTypefacePtr());
    ASSERT_EQ (frameworks->getName(), kittest::familyOf (copy));
    ASSERT_EQ (dynamic_cast<tindra::SystemFace*> (tindra::FallbackTypeface::unwrap (frameworks).get()), nullptr);

    const Case cases[] = {
        { "a DejaVu Sans Cyrillic capital in DM Sans", kittest::dmSans().regular, dmSans, 0x42f, fileData (kittest::dejaVuSans()), "DejaVu Sans" }, // Я
        { "a WenQuanYi Micro Hei ideograph in DM Sans", kittest::dmSans().regular, dmSans, 0x65e5, fileData (kittest::wenQuanYi()), "WenQuanYi Micro Hei" }, // 日, from a collection
        { "a DM Sans capital in DM Sans", kittest::dmSans().regular, dmSans, 'H', dmSans, "DM Sans" },
        { "a WenQuanYi Micro Hei ideograph in a typeface the framework opened", frameworks, dmSans, 0x65e5, fileData (kittest::wenQuanYi()), "WenQuanYi Micro Hei" },
    };

    constexpr float height = 100.0f;

    for (const auto& c : cases)
    {
        const auto expected = measureInEms (c.file, c.character);
        const auto em = height * measureInEms (c.ownFile, 'H').emToHeight; // the own typeface's em at this height
        ASSERT_GT (expected.height, 0.0f) << c.what;
        ASSERT_GT (em, 0.0f) << c.what;

        const auto font = juce::Font (c.typeface).withHeight (height);
        ASSERT_EQ (kittest::drawingFace (*c.typeface, c.character)->getName(), juce::String (c.face)) << c.what;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, juce::String::charToString (c.character) + "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.getGlyph (0).createPath (outline);

        EXPECT_NEAR (outline.getBounds().getHeight() / em / expected.height, 1.0f, 0.01f) << c.what;
        EXPECT_NEAR (glyphs.getGlyph (0).getRight() - glyphs.getGlyph (0).getLeft(), expected.advance * em, 0.01f * expected.advance * em) << c.what;
        // On the own typeface's baseline.
        EXPECT_FLOAT_EQ (glyphs.getGlyph (0).getBaselineY(), glyphs.getGlyph (1).getBaselineY()) << c.what;
    }
}
