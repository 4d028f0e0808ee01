/*
 * Lets one typeface object draw text from several faces. Every character is mapped to a face
 * number, 0 for the own typeface, and the answer is remembered. Layout splits text into runs of
 * one number and packs that number into the glyph numbers it returns; the outline and edge table
 * calls unpack it to find the face again. Borrowed advances and shapes are scaled by the same
 * factor, so spacing and drawing agree.
 */
#include "FallbackTypeface.h"

#include "SystemFace.h"
#include "SystemFaces.h"

#include <limits>
#include <vector>

namespace tindra
{
namespace
{
// Glyph numbers of the own typeface are its characters or its glyph indices, both below 2^21; an
// installed face's glyph carries the face's number above them.
constexpr int faceShift = 21;
constexpr int glyphMask = (1 << faceShift) - 1;
// The largest face number that still fits above the glyph bits of a positive int: 31 - 21 leaves
// 10 bits, so 1023.
constexpr int mostFaceNumbers = (std::numeric_limits<int>::max() >> faceShift);

// Control characters stay with the own typeface, so a tab or line break never starts a search of
// the installed faces.
bool alwaysOwn (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f;
}
} // namespace

juce::Typeface::Ptr FallbackTypeface::wrap (juce::Typeface::Ptr own, float emToHeight)
{
    // Wrapping twice would pack a face number into glyph numbers that already carry one.
    if (own == nullptr || dynamic_cast<FallbackTypeface*> (own.get()) != nullptr)
        return own;

    return new FallbackTypeface (std::move (own), emToHeight);
}

juce::Typeface::Ptr FallbackTypeface::fromFontData (const void* data, size_t size)
{
    return wrap (juce::Typeface::createSystemTypefaceFor (data, size), SystemFace::emToHeightOf (data, size));
}

juce::Typeface::Ptr FallbackTypeface::unwrap (juce::Typeface::Ptr typeface)
{
    if (auto* wrapped = dynamic_cast<FallbackTypeface*> (typeface.get()))
        return wrapped->own;

    return typeface;
}

// The base class reads the name and style before the pointer is moved. After that the member own
// is used, which is declared ahead of bold and so is already set. An em of 0 becomes -1, the mark
// for a value not yet looked up.
FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr ownToUse, float emToHeight)
    : juce::Typeface (ownToUse->getName(), ownToUse->getStyle()),
      own (std::move (ownToUse)),
      bold (own->getStyle().containsIgnoreCase ("bold")),
      ownEm (emToHeight > 0.0f ? emToHeight : -1.0f)
{
    for (auto& known : latin)
        known.store (-1);
}

int FallbackTypeface::faceNumberOf (juce::juce_wchar c)
{
    // Tested ahead of the remembered answers, so they do not apply while the fallback is switched
    // off, and nothing is remembered in that state.
    if (alwaysOwn (c) || ! systemfaces::enabled())
        return 0;

    // Latin-1, which nearly every text is made of, is answered without a lock.
    const auto isLatin = c < (juce::juce_wchar) latin.size();

    if (isLatin)
    {
        if (const auto known = latin[(size_t) c].load (std::memory_order_acquire); known >= 0)
            return known;
    }
    else
    {
        const std::scoped_lock lock (mutex);
        if (const auto found = numbers.find (c); found != numbers.end())
            return found->second;
    }

    // Looked up without the lock: the first look-up of a character may open a font file.
    auto number = systemfaces::hasGlyph (*own, c) ? 0 : systemfaces::faceNumberFor (c, bold, own->getName());

    // A number too large to pack would spill into the sign bit or be lost, so the character falls
    // back to the own typeface.
    if (number > mostFaceNumbers)
        number = 0;

    if (isLatin)
    {
        latin[(size_t) c].store (number, std::memory_order_release);
        return number;
    }

    const std::scoped_lock lock (mutex);
    // If another thread stored the character in the meantime, emplace leaves its entry in place.
    numbers.emplace (c, number);
    return number;
}

juce::Typeface::Ptr FallbackTypeface::faceFor (juce::juce_wchar character)
{
    const auto number = faceNumberOf (character);
    return number == 0 ? own : systemfaces::face (number);
}

// Line metrics come from the own typeface alone, so borrowed letters do not change the line height
// or the baseline.
float FallbackTypeface::getAscent() const { return own->getAscent(); }
float FallbackTypeface::getDescent() const { return own->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return own->getHeightToPointsFactor(); }
bool FallbackTypeface::isSuitableForFont (const juce::Font& font) const { return own->isSuitableForFont (font); }
bool FallbackTypeface::isHinted() const { return own->isHinted(); }

float FallbackTypeface::scaleOf (juce::Typeface& face)
{
    // Looked up once, the first time a letter from another face is laid out: text the own typeface
    // draws by itself never needs it.
    auto em = ownEm.load();
    if (em < 0.0f)
    {
        em = systemfaces::emToHeight (*own);
        ownEm.store (em);
    }

    const auto faceEm = systemfaces::emToHeight (face);
    // With an own em of 0.8 and a face em of 0.64, the borrowed letter is enlarged by 1.25.
    return em > 0.0f && faceEm > 0.0f ? em / faceEm : 1.0f;
}

bool FallbackTypeface::drawsAllItself (const juce::String& text)
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (faceNumberOf (t.getAndAdvance()) != 0)
            return false;

    return true;
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    if (drawsAllItself (text))
        return own->getStringWidth (text);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    // The last offset is the right end of the last glyph, and so the width of the whole text.
    return offsets.isEmpty() ? 0.0f : offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Runs of one face each: the own typeface lays its runs out with its own kerning, so text it draws
    // entirely is laid out exactly as without the fallback.
    struct Run
    {
        juce::CharPointer_UTF8 start;
        int number;
    };

    if (drawsAllItself (text))
    {
        own->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    std::vector<Run> runs;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto start = t;
        const auto number = faceNumberOf (t.getAndAdvance());

        if (runs.empty() || runs.back().number != number)
            runs.push_back ({ start, number });
    }

    // There is one more offset than there are glyphs: a leading 0, then the right end of each
    // glyph.
    xOffsets.add (0.0f);
    auto x = 0.0f;

    for (size_t i = 0; i < runs.size(); ++i)
    {
        // A run ends where the next one starts, and the last one at the end of the text.
        const auto end = i + 1 < runs.size() ? runs[i + 1].start : text.getCharPointer().findTerminatingNull();
        const auto number = runs[i].number;
        const auto face = number == 0 ? own : systemfaces::face (number);

        const auto scale = number == 0 ? 1.0f : scaleOf (*face);

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        face->getGlyphPositions (juce::String (runs[i].start, end), runGlyphs, runOffsets);

        for (int g = 0; g < runGlyphs.size(); ++g)
        {
            // Glyph 40 of face 3 becomes 3 * 2097152 + 40 = 6291496. Own glyph numbers pass
            // unchanged, so their upper part reads as face 0.
            glyphs.add (number == 0 ? runGlyphs[g] : (number << faceShift) | (runGlyphs[g] & glyphMask));
            // For a run that starts at 1.5 with a scale of 1.25, a glyph ending at 0.4 in its own
            // face ends at 1.5 + 0.5 = 2.0.
            xOffsets.add (x + runOffsets[g + 1] * scale);
        }

        if (! runOffsets.isEmpty())
            x += runOffsets.getLast() * scale;
    }
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const auto number = glyphNumber >> faceShift;

    if (number == 0)
        return own->getOutlineForGlyph (glyphNumber, path);

    const auto face = systemfaces::face (number);
    if (face == nullptr || ! face->getOutlineForGlyph (glyphNumber & glyphMask, path))
        return false;

    // Scaling about the origin keeps the letter on the baseline and at its left edge.
    if (const auto scale = scaleOf (*face); scale != 1.0f)
        path.applyTransform (juce::AffineTransform::scale (scale));

    return true;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    const auto number = glyphNumber >> faceShift;

    if (number == 0)
        return own->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);

    const auto face = systemfaces::face (number);
    if (face == nullptr)
        return nullptr;

    const auto scale = scaleOf (*face);
    // The scale must come before the caller's transform, or the glyph's position would be scaled
    // too. The height passed on grows alike: 20 at a scale of 1.25 is 25.
    return face->getEdgeTableForGlyph (glyphNumber & glyphMask, juce::AffineTransform::scale (scale).followedBy (transform), fontHeight * scale);
}
} // namespace tindra
