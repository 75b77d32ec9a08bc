// Rendering one element's current frame, caption included, into FrameBitmap,
// and showing the frame of a new state.
#pragma once

#include "core/records.h"

namespace render {

// Renders the element `index` names (-1 the background) and invalidates its
// rectangle; every frame kept for reuse is dropped, since whatever changed
// may shape them all. Callers pass valid indexes only.
void RenderLayer(core::TSkinor& ui, int32_t index);

// The element's State or Checked changed and nothing else that shapes its
// frames: shows the frame of the new frame index, reusing the one it showed
// before, if any, instead of rendering it again, and invalidates the
// element's rectangle. Renders as RenderLayer does otherwise.
void ShowState(core::TSkinor& ui, int32_t index);

}  // namespace render
