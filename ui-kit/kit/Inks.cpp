/*
 * Builds the inks on the first call and returns that same object afterwards.
 */
#include "Inks.h"

namespace tindrakit
{
const Inks& inks()
{
    static const Inks instance;
    return instance;
}
} // namespace tindrakit
