#pragma once

#include "KitLayout.h"
#include "Layout.h"

namespace dovakit
{
/** Appends a kit layout to an inspection layout: texts without their halo, rectangles as marks (kind 1). */
void append (tindra::Layout& out, const tindrakit::Layout& in);
} // namespace dovakit
