#pragma once

#include "support/FontTables.h"
#include "support/FontconfigListing.h"
#include "ui-kit/KitTestSupport.h"

#include <EmbeddedResources.h>
#include <FallbackTypeface.h>
#include <SystemFace.h>
#include <SystemFaces.h>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <functional>

// Installed faces of a test's own: font files in a folder that fontconfig lists besides the tests'
// configuration, and typefaces whose fallback asks for a family of the test's own, so that those
// files come first for them and for nothing else.
namespace kittest
{
/** The tests' installed faces (tests/support/fonts.conf.in): its folder of links. */
inline juce::File testFaces()
{
    return juce::File (KEELMARK_TEST_FONTCONFIG_FILE).getSiblingFile ("faces");
}

inline juce::File dejaVuSans() { return testFaces().getChildFile ("DejaVuSans.ttf"); }
inline juce::File wenQuanYi() { return testFaces().getChildFile ("wqy-microhei.ttc"); }

/** An embedded font file's bytes. */
inline juce::MemoryBlock embeddedFont (const char* name)
{
    int size = 0;
    const auto* data = tindra::embeddedResource (name, size);
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

/** DM Sans's em over its ascender-to-descender span, read from the embedded file. */
inline float dmSansEmToHeight()
{
    const auto font = embeddedFont ("DMSans-Regular.ttf");
    return tindra::SystemFace::emToHeightOf (font.getData(), font.getSize());
}

/** DM Sans under another family name. The fallback asks fontconfig for the faces closest to the
    typeface's family, so one of a name of the test's own has the faces installed under that name
    first, and no other typeface of the process does. */
class NamedTypeface : public juce::Typeface
{
public:
    NamedTypeface (juce::Typeface::Ptr innerToUse, const juce::String& family)
        : juce::Typeface (family, innerToUse->getStyle()), inner (std::move (innerToUse))
    {
    }

    float getAscent() const override { return inner->getAscent(); }
    float getDescent() const override { return inner->getDescent(); }
    float getHeightToPointsFactor() const override { return inner->getHeightToPointsFactor(); }
    float getStringWidth (const juce::String& text) override { return inner->getStringWidth (text); }
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override { inner->getGlyphPositions (text, glyphs, xOffsets); }
    bool getOutlineForGlyph (int glyph, juce::Path& path) override { return inner->getOutlineForGlyph (glyph, path); }
    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float height) override { return inner->getEdgeTableForGlyph (glyph, transform, height); }
    bool isSuitableForFont (const juce::Font& font) const override { return inner->isSuitableForFont (font); }

private:
    juce::Typeface::Ptr inner;
};

/** DM Sans Regular under `family`, with the fallback, sized by DM Sans's em. */
inline juce::Typeface::Ptr fallbackNamed (const juce::String& family)
{
    const auto own = tindra::FallbackTypeface::unwrap (dmSans().regular);
    return tindra::FallbackTypeface::wrap (new NamedTypeface (own, family), dmSansEmToHeight());
}

/** The typeface that draws a character in a typeface with the fallback. */
inline juce::Typeface::Ptr drawingFace (juce::Typeface& typeface, juce::juce_wchar c)
{
    auto* wrapped = dynamic_cast<tindra::FallbackTypeface*> (&typeface);
    return wrapped != nullptr ? wrapped->faceFor (c) : nullptr;
}

/** The family fontconfig lists a font file under. */
inline juce::String familyOf (const juce::File& file)
{
    int count = 0;
    auto* pattern = FcFreeTypeQuery (reinterpret_cast<const FcChar8*> (file.getFullPathName().toRawUTF8()), 0, nullptr, &count);
    FcChar8* family = nullptr;
    juce::String name;

    if (pattern != nullptr && FcPatternGetString (pattern, FC_FAMILY, 0, &family) == FcResultMatch)
        name = juce::String::fromUTF8 (reinterpret_cast<const char*> (family));

    if (pattern != nullptr)
        FcPatternDestroy (pattern);

    return name;
}

/** A folder of font files of the test's own, added to fontconfig's configuration of the process by
    install(); fontconfig's cache of it and the folder go with it. */
class FontFolder
{
public:
    FontFolder() { folder.createDirectory(); }

    ~FontFolder()
    {
        if (installed)
            FcDirCacheUnlink (reinterpret_cast<const FcChar8*> (folder.getFullPathName().toRawUTF8()), FcConfigGetCurrent());

        folder.deleteRecursively();
    }

    /** A copy of a font file whose family is renamed to `tag` (padded as fonttables::renameFamily
        does), changed further by `change`; the copy's file, or a file that does not exist when a
        change failed. */
    juce::File addCopy (juce::MemoryBlock data, const juce::String& tag, const std::function<bool (juce::MemoryBlock&)>& change = {})
    {
        const auto file = folder.getChildFile (tag + ".ttf");

        if (data.isEmpty() || ! fonttables::renameFamily (data, tag) || (change && ! change (data)))
            return file;

        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }

    juce::File addCopy (const juce::File& source, const juce::String& tag, const std::function<bool (juce::MemoryBlock&)>& change = {})
    {
        juce::MemoryBlock data;
        source.loadFileAsData (data);
        return addCopy (std::move (data), tag, change);
    }

    /** Hands the folder to fontconfig as it is now. The fallback's first look-up for a family
        sees its files; one made before keeps its answers (systemfaces::forgetAnswers). */
    bool install()
    {
        installed = FcConfigAppFontAddDir (nullptr, reinterpret_cast<const FcChar8*> (folder.getFullPathName().toRawUTF8())) == FcTrue;
        return installed;
    }

    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("keelmark-faces", {}, false) };

private:
    bool installed = false;
};
} // namespace kittest
