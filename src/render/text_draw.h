// Drawing an element's caption onto its frame surface, with GDI or GDI+.
#pragma once

#include "core/records.h"

namespace render {

// Draws the caption in the colour of TextBrushes[f]; the element's alpha
// attributes play no part.
void DrawCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f);

}  // namespace render
