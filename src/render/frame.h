// Rendering one element's current frame, caption included, into FrameBitmap.
#pragma once

#include "core/records.h"

namespace render {

// Renders the element `index` names (-1 the background) and invalidates its
// rectangle. Callers pass valid indexes only.
void RenderLayer(core::TSkinor& ui, int32_t index);

}  // namespace render
