#pragma once

#include <optional>

/** Number texts from outside, as a centre frequency in hertz: the value for those a reader takes,
    none for those it must refuse before the framework's number reader sees them. The first three
    overflow that reader; the others sit on either side of the longest integer part (18 digits)
    and exponent (3 digits) a reader takes. */
struct NumberText
{
    const char* text;
    std::optional<float> hz;
};

inline const NumberText numberTexts[] = {
    { "1e99999999999", {} },
    { "-1.5e-0200000000000000000000999", {} },
    { "99999999999999999999", {} },
    { "0000000000000000500", {} },
    { "5e0002", {} },
    { "000000000000000500", 500.0f },
    { "5e002", 500.0f },
    { "5.0E+002", 500.0f },
    { ".5e003", 500.0f },
    { "1500", 1500.0f },
};
