#include "SystemFace.h"

#if JUCE_LINUX || JUCE_BSD

 #include <ft2build.h>
 #include FT_FREETYPE_H
 #include FT_OUTLINE_H

 #include <memory>
 #include <mutex>

namespace tindra
{
namespace
{
/** The FreeType library of these faces. FreeType allows one library to open and close faces from
    one thread at a time only; each face is then used under its own lock. */
struct Library
{
    Library()
    {
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }

    ~Library()
    {
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    FT_Library library = nullptr;
    std::mutex mutex;
};

/** Shared by the faces, so that it outlives the last of them whatever order the process ends in. */
std::shared_ptr<Library> library()
{
    static const auto instance = std::make_shared<Library>();
    return instance;
}

/** An outline in font units, as a path of height 1 with y growing downwards. */
struct OutlineToPath
{
    juce::Path path;
    float scale = 1.0f;
    bool open = false;

    juce::Point<float> at (const FT_Vector* v) const
    {
        return { (float) v->x * scale, (float) -v->y * scale };
    }

    static OutlineToPath& of (void* user) { return *static_cast<OutlineToPath*> (user); }

    static int moveTo (const FT_Vector* to, void* user)
    {
        auto& o = of (user);
        if (o.open)
            o.path.closeSubPath();
        o.path.startNewSubPath (o.at (to));
        o.open = true;
        return 0;
    }

    static int lineTo (const FT_Vector* to, void* user)
    {
        auto& o = of (user);
        o.path.lineTo (o.at (to));
        return 0;
    }

    static int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& o = of (user);
        o.path.quadraticTo (o.at (control), o.at (to));
        return 0;
    }

    static int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto& o = of (user);
        o.path.cubicTo (o.at (control1), o.at (control2), o.at (to));
        return 0;
    }
};
} // namespace

struct SystemFace::Face
{
    ~Face()
    {
        const std::scoped_lock lock (lib->mutex);
        FT_Done_Face (face);
    }

    std::shared_ptr<Library> lib = library();
    FT_Face face = nullptr;
    std::mutex mutex;
};

juce::Typeface::Ptr SystemFace::open (const juce::File& file, int index)
{
    auto face = std::make_unique<Face>();

    {
        const auto& lib = *face->lib;
        const std::scoped_lock lock (face->lib->mutex);

        if (lib.library == nullptr || FT_New_Face (lib.library, file.getFullPathName().toRawUTF8(), index, &face->face) != 0)
            return nullptr;
    }

    const auto* f = face->face;

    if ((f->face_flags & FT_FACE_FLAG_SCALABLE) == 0 || f->ascender - f->descender <= 0
        || FT_Select_Charmap (face->face, FT_ENCODING_UNICODE) != 0)
        return nullptr;

    return new SystemFace (std::move (face));
}

SystemFace::SystemFace (std::unique_ptr<Face> faceToUse)
    : face (std::move (faceToUse))
{
    const auto* f = face->face;
    setCharacteristics (juce::String::fromUTF8 (f->family_name),
        juce::String::fromUTF8 (f->style_name),
        (float) f->ascender / (float) (f->ascender - f->descender),
        L' ');
}

SystemFace::~SystemFace() = default;

bool SystemFace::covers (juce::juce_wchar character) const
{
    const std::scoped_lock lock (face->mutex);
    return FT_Get_Char_Index (face->face, (FT_ULong) character) != 0;
}

bool SystemFace::loadGlyphIfPossible (juce::juce_wchar character)
{
    const std::scoped_lock lock (face->mutex);
    auto* f = face->face;
    const auto glyph = FT_Get_Char_Index (f, (FT_ULong) character);

    // Only characters the face has: its missing-glyph box is never passed off as one of them.
    if (glyph == 0 || FT_Load_Glyph (f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
        || f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    OutlineToPath outline;
    outline.scale = 1.0f / (float) (f->ascender - f->descender);

    FT_Outline_Funcs funcs {};
    funcs.move_to = OutlineToPath::moveTo;
    funcs.line_to = OutlineToPath::lineTo;
    funcs.conic_to = OutlineToPath::conicTo;
    funcs.cubic_to = OutlineToPath::cubicTo;

    if (FT_Outline_Decompose (&f->glyph->outline, &funcs, &outline) != 0)
        return false;

    if (outline.open)
        outline.path.closeSubPath();

    addGlyph (character, outline.path, (float) f->glyph->metrics.horiAdvance * outline.scale);
    return true;
}
} // namespace tindra

#else

namespace tindra
{
struct SystemFace::Face
{
};

juce::Typeface::Ptr SystemFace::open (const juce::File&, int)
{
    return nullptr;
}

SystemFace::SystemFace (std::unique_ptr<Face> faceToUse)
    : face (std::move (faceToUse))
{
}

SystemFace::~SystemFace() = default;

bool SystemFace::covers (juce::juce_wchar) const
{
    return false;
}

bool SystemFace::loadGlyphIfPossible (juce::juce_wchar)
{
    return false;
}
} // namespace tindra

#endif
