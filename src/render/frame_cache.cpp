// Cutting a frame cache's rows into opaque, transparent and blended runs.
#include "render/frame_cache.h"

namespace render {
namespace {

// Stretches shorter than this are blended with their neighbours instead of
// getting a run of their own: the blend gives opaque and transparent pixels
// their exact result too, and the run table stays small for noisy alpha.
constexpr int32_t kMinRun = 8;

uint32_t AlphaClass(uint32_t argb) noexcept {
    uint32_t a = argb >> 24;
    return a == 0 ? 0 : a == 255 ? 2 : 1;
}

void CutIntoRuns(platform::FrameCacheData& f) {
    f.rowRuns.reserve(size_t(f.height) + 1);
    f.opaque = true;
    for (int32_t y = 0; y < f.height; ++y) {
        f.rowRuns.push_back(uint32_t(f.runs.size()));
        const uint32_t* px = f.pixels.data() + size_t(y) * size_t(f.width);
        for (int32_t x = 0; x < f.width;) {
            uint32_t c = AlphaClass(px[x]);
            int32_t end = x + 1;
            while (end < f.width && AlphaClass(px[end]) == c) ++end;
            if (c != 2) f.opaque = false;
            if (c != 1 && end - x >= kMinRun) {
                if (c == 2) f.runs.push_back({x, end, true});
            } else if (f.runs.size() > f.rowRuns.back() && !f.runs.back().opaque &&
                       f.runs.back().end == x) {
                f.runs.back().end = end;
            } else {
                f.runs.push_back({x, end, false});
            }
            x = end;
        }
    }
    f.rowRuns.push_back(uint32_t(f.runs.size()));
    // The table grew by doubling; it stays as long as the frame.
    f.runs.shrink_to_fit();
}

platform::FrameCache Cut(platform::FrameCache c) noexcept {
    if (!c) return c;
    try {
        CutIntoRuns(*c.get());
    } catch (...) {
        c.reset();
    }
    return c;
}

}  // namespace

platform::FrameCache MakeFrameCache(const platform::Bitmap& frame) noexcept {
    return Cut(platform::CopyToFrameCache(frame));
}

platform::FrameCache MakeFrameCache(const platform::PixelBitmap& frame) noexcept {
    return Cut(platform::ShareToFrameCache(frame));
}

}  // namespace render
