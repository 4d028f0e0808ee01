/*
 * Copies each text and rectangle to the end of the output, keeping what it already holds.
 */
#include "AppendLayout.h"

namespace dovakit
{
void append (tindra::Layout& out, const tindrakit::Layout& in)
{
    for (auto& t : in.texts)
        out.texts.push_back ({ t.text, t.font, t.area, t.justification, t.colour, false });

    for (auto& r : in.shapes)
        out.shapes.push_back ({ r, 1 });
}
} // namespace dovakit
