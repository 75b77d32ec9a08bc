// Rendering one element's current frame, caption included, into its
// FrameBitmap.
#pragma once

#include "core/records.h"

namespace render {

// Brings the frames of the element `index` names (-1 the background) up to
// date with its model: a new look (its LookStamp changed) renders the frame
// of its frame index from scratch and drops every frame kept for reuse; a new
// frame index alone shows that frame, reusing the one shown before, if any;
// a frame index already shown changes nothing. An element without a picture
// has no frames. Callers pass valid indexes only. Invalidates nothing: the
// edit that changed the model has.
void RenderLayer(core::TSkinor& ui, int32_t index);

}  // namespace render
