#include "SystemFace.h"

#if JUCE_LINUX || JUCE_BSD

 #include <ft2build.h>
 #include FT_FREETYPE_H
 #include FT_OUTLINE_H

 #include "BlankCharacters.h"

 #include <atomic>
 #include <cerrno>
 #include <memory>
 #include <mutex>
 #include <unordered_map>

 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>

namespace tindra
{
namespace
{
/** The FreeType library of these faces. FreeType allows one library to open and close faces from
    one thread at a time only; the calls on one face are made under that face's own lock. */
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
        {
            const std::scoped_lock lock (lib->mutex);
            if (face != nullptr)
                FT_Done_Face (face);
        }

        if (file >= 0)
            ::close (file);
    }

    /** FreeType's reads of the file: at an offset, through the descriptor, up to the size the file had
        when it was opened. A read that comes back short within that size means the file shrank. */
    static unsigned long readAt (FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
    {
        auto& f = *static_cast<Face*> (stream->descriptor.pointer);

        // A count of 0 asks whether the offset can be sought to: 0 answers yes.
        if (count == 0)
            return offset <= stream->size ? 0 : 1;

        unsigned long done = 0;

        while (done < count)
        {
            const auto n = ::pread (f.file, buffer + done, count - done, (off_t) (offset + done));

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                break;

            done += (unsigned long) n;
        }

        if (done < count && offset + count <= stream->size)
            f.failed.store (true);

        return done;
    }

    /** Whether the file is still the one opened: a change in place fails the face for good. */
    bool fileUnchanged()
    {
        struct stat now {};

        if (failed.load() || ::fstat (file, &now) != 0 || now.st_size != opened.st_size
            || now.st_mtim.tv_sec != opened.st_mtim.tv_sec || now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
            failed.store (true);

        return ! failed.load();
    }

    std::shared_ptr<Library> lib = library();
    int file = -1;
    struct stat opened {};
    FT_StreamRec stream {};
    FT_Face face = nullptr;
    float emToHeight = 0.0f;
    std::atomic<bool> failed { false };

    // FreeType's calls on this face, and which characters it was asked for: true once loaded into the
    // framework's glyph table, false when refused.
    std::mutex mutex;
    std::unordered_map<juce::juce_wchar, bool> asked;
};

juce::Typeface::Ptr SystemFace::open (const juce::File& file, int index)
{
    auto face = std::make_unique<Face>();
    face->file = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (face->file < 0 || ::fstat (face->file, &face->opened) != 0 || ! S_ISREG (face->opened.st_mode) || face->opened.st_size <= 0)
        return nullptr;

    face->stream.size = (unsigned long) face->opened.st_size;
    face->stream.descriptor.pointer = face.get();
    face->stream.read = Face::readAt;

    {
        const std::scoped_lock lock (face->lib->mutex);

        FT_Open_Args args {};
        args.flags = FT_OPEN_STREAM;
        args.stream = &face->stream;

        if (face->lib->library == nullptr || FT_Open_Face (face->lib->library, &args, index, &face->face) != 0)
        {
            face->face = nullptr;
            return nullptr;
        }
    }

    const auto* f = face->face;

    if ((f->face_flags & FT_FACE_FLAG_SCALABLE) == 0 || f->ascender - f->descender <= 0 || f->units_per_EM == 0
        || FT_Select_Charmap (face->face, FT_ENCODING_UNICODE) != 0)
        return nullptr;

    face->emToHeight = (float) f->units_per_EM / (float) (f->ascender - f->descender);
    return new SystemFace (std::move (face));
}

float SystemFace::emToHeightOf (const void* data, size_t size)
{
    const auto lib = library();
    const std::scoped_lock lock (lib->mutex);
    FT_Face f = nullptr;

    if (lib->library == nullptr || data == nullptr
        || FT_New_Memory_Face (lib->library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &f) != 0)
        return 0.0f;

    const auto span = f->ascender - f->descender;
    const auto ratio = span > 0 ? (float) f->units_per_EM / (float) span : 0.0f;
    FT_Done_Face (f);
    return ratio;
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

float SystemFace::emToHeight() const
{
    return face->emToHeight;
}

bool SystemFace::covers (juce::juce_wchar character)
{
    {
        const std::scoped_lock lock (face->mutex);
        if (const auto known = face->asked.find (character); known != face->asked.end())
            return known->second;
    }

    return loadGlyphIfPossible (character);
}

bool SystemFace::loadGlyphIfPossible (juce::juce_wchar character)
{
    const std::scoped_lock lock (face->mutex);

    // The framework asks again for every character it does not find in its table: a refusal is kept.
    if (const auto known = face->asked.find (character); known != face->asked.end())
        return known->second;

    auto* f = face->face;
    const auto glyph = FT_Get_Char_Index (f, (FT_ULong) character);
    OutlineToPath outline;
    outline.scale = 1.0f / (float) (f->ascender - f->descender);

    FT_Outline_Funcs funcs {};
    funcs.move_to = OutlineToPath::moveTo;
    funcs.line_to = OutlineToPath::lineTo;
    funcs.conic_to = OutlineToPath::conicTo;
    funcs.cubic_to = OutlineToPath::cubicTo;

    // Only characters the face really draws: its missing-glyph box is never passed off as one of them,
    // nor is an empty outline, which FreeType gives without an error for a glyph whose data is cut off.
    const auto loaded = glyph != 0 && face->fileUnchanged()
                        && FT_Load_Glyph (f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) == 0
                        && ! face->failed.load()
                        && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE
                        && FT_Outline_Decompose (&f->glyph->outline, &funcs, &outline) == 0
                        && (! outline.path.isEmpty() || isBlankByNature (character));

    // A failure of the file is the face's, not the character's: asked again, it is refused again.
    if (! face->failed.load())
        face->asked.emplace (character, loaded);

    if (! loaded)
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

float SystemFace::emToHeightOf (const void*, size_t)
{
    return 0.0f;
}

SystemFace::SystemFace (std::unique_ptr<Face> faceToUse)
    : face (std::move (faceToUse))
{
}

SystemFace::~SystemFace() = default;

bool SystemFace::covers (juce::juce_wchar)
{
    return false;
}

float SystemFace::emToHeight() const
{
    return 0.0f;
}

bool SystemFace::loadGlyphIfPossible (juce::juce_wchar)
{
    return false;
}
} // namespace tindra

#endif
