// Frame caches: an element's frame copied out of its bitmap and cut into runs,
// the form composition blends from.
#pragma once

#include "platform/gdiplus.h"

namespace render {

// The bitmap's pixels in a frame cache with every row cut into runs; empty
// when the bitmap holds no pixels or the cache cannot be made. A pixel bitmap
// shares its pixels with the cache; any other bitmap is copied.
platform::FrameCache MakeFrameCache(const platform::Bitmap& frame) noexcept;
platform::FrameCache MakeFrameCache(const platform::PixelBitmap& frame) noexcept;

}  // namespace render
