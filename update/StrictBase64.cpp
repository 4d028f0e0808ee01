/*
 * Turns Base64 text into bytes, or into no value as soon as something is out of form. Length and
 * padding are settled first; then `sextet` makes six bits of each character, and four characters
 * become three bytes. The padding says how a shorter last group ends.
 */
#include "StrictBase64.h"

namespace orvane::update
{
namespace
{
    int sextet (juce::juce_wchar c)
    {
        if (c >= 'A' && c <= 'Z')
            return (int) (c - 'A');
        if (c >= 'a' && c <= 'z')
            return (int) (c - 'a') + 26;
        if (c >= '0' && c <= '9')
            return (int) (c - '0') + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    }
} // namespace

std::optional<juce::MemoryBlock> decodeStrictBase64 (const juce::String& text)
{
    const auto length = text.length();

    if (length % 4 != 0)
        return std::nullopt;

    // At most two '=' and only at the very end.
    auto padding = 0;
    // A third '=' stays in the part to decode, where `sextet` refuses it.
    while (padding < 2 && padding < length && text[length - 1 - padding] == '=')
        ++padding;

    juce::MemoryOutputStream out ((size_t) (length / 4 * 3));
    auto p = text.getCharPointer();
    std::uint32_t group = 0;
    auto inGroup = 0;

    for (int i = 0; i < length - padding; ++i)
    {
        const auto v = sextet (p.getAndAdvance());

        if (v < 0)
            return std::nullopt;

        group = (group << 6) | (std::uint32_t) v;

        if (++inGroup == 4)
        {
            out.writeByte ((char) (group >> 16));
            out.writeByte ((char) (group >> 8));
            out.writeByte ((char) group);
            group = 0;
            inGroup = 0;
        }
    }

    // What is left before the padding: three characters give two bytes, two give one.
    if (padding == 1)
    {
        if (inGroup != 3)
            return std::nullopt;
        // "TWE=" leaves 19, 22 and 4, a group of 79236: shifted by 10 it is 77, and by 2 its low
        // byte is 97, which is "Ma".
        out.writeByte ((char) (group >> 10));
        out.writeByte ((char) (group >> 2));
    }
    else if (padding == 2)
    {
        if (inGroup != 2)
            return std::nullopt;
        out.writeByte ((char) (group >> 4));
    }

    return out.getMemoryBlock();
}
} // namespace orvane::update
