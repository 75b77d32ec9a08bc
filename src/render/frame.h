// Rendering what the back buffer can show of one element's current frame,
// caption included, into its FrameBitmap.
#pragma once

#include "core/records.h"

namespace render {

// Brings the frames of the element `index` names (-1 the background) up to
// date with its model, rendering only the part the back buffer can show
// (ShownPart): a new look (its LookStamp changed) renders the frame
// of its frame index from scratch and drops every frame kept for reuse; a new
// frame index alone shows that frame, reusing the one shown before, if any;
// a frame index already shown changes nothing but renders what of the shown
// part it does not hold yet. An element without a picture
// has no frames. Callers pass valid indexes only. Invalidates nothing: the
// edit that changed the model has.
void RenderLayer(core::TSkinor& ui, int32_t index);

// The part of the element's frame the back buffer (the window's outer size,
// or the size it will have while there is none) can show, in frame
// coordinates; empty when none of it can.
RECT ShownPart(const core::TSkinor& ui, const core::TGPImgRec& e) noexcept;

// Renders what of ShownPart the current frame does not hold yet, after a move
// or a larger buffer uncovered it; only the uncovered bands are painted. An
// element whose frames are not of its look, or that has none, is left alone.
void RenderShown(core::TSkinor& ui, int32_t index);

// One pixel of the element's current frame at frame point (x, y), rendered
// on its own where the frame does not hold it. False outside the frame, or
// when the element has no frame.
bool FramePixel(core::TSkinor& ui, int32_t index, int32_t x, int32_t y, uint32_t* argb) noexcept;

}  // namespace render
