/*
 * Builds the colour set on first use and shares it.
 */
#include "Palette.h"

namespace tindra
{
const Palette& palette()
{
    static const Palette instance;
    return instance;
}
} // namespace tindra
