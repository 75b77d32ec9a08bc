// Hit rectangles from margins, and alpha sampling of picture layers.
#include "input/hit_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/geometry.h"

namespace input {
namespace {

// 32-bit products wrap as the script's Integer arithmetic does.
int32_t WrapMul(int32_t a, int32_t b) noexcept { return int32_t(uint32_t(a) * uint32_t(b)); }

LONG ClampToLong(int64_t v) noexcept {
    return LONG(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

RECT HitRectangle(const HitRectInput& in) noexcept {
    using render::CeilToInt;
    double w = in.PicWidth;
    double fh = double(in.PicHeight) / render::FrameCount(in.Kind);
    double mx = in.HitMargin, my = in.HitMargin;
    if (in.SizeMode == core::smStretch) {
        // A picture without pixels would divide by zero: that axis gets no margin.
        mx = w > 0 ? WrapMul(in.HitMargin, in.Width) / w : 0.0;
        my = fh > 0 ? WrapMul(in.HitMargin, in.Height) / fh : 0.0;
    }
    int64_t left = int64_t(in.Left) + CeilToInt(mx);
    int64_t top = int64_t(in.Top) + CeilToInt(my);
    int64_t width, height;
    if (in.SizeMode == core::smCrop) {
        // The bottom edge follows the frame height; the right inset equals the
        // left one, so pieces cut side by side from one picture stay apart.
        height = int64_t(in.Height) - CeilToInt(my) - CeilToInt(my - (fh - in.Height));
        width = int64_t(in.Width) - 2 * int64_t(CeilToInt(mx));
    } else {
        width = int64_t(in.Width) - CeilToInt(2 * mx);
        height = int64_t(in.Height) - CeilToInt(2 * my);
    }
    return RECT{ClampToLong(left), ClampToLong(top), ClampToLong(left + width),
                ClampToLong(top + height)};
}

int32_t HitTest(core::TSkinor& ui, POINT pt) noexcept {
    for (size_t i = ui.Layers.size(); i-- > 0;) {
        const core::TGPImgRec& l = ui.Layers[i];
        if (!l.Visible) continue;
        unsigned picW = l.SourceImage ? platform::ImageWidth(*l.SourceImage) : 0;
        unsigned picH = l.SourceImage ? platform::ImageHeight(*l.SourceImage) : 0;
        RECT r = HitRectangle({l.SizeMode, l.Kind, l.HitMargin, l.Left, l.Top, l.Width, l.Height,
                               picW, picH});
        if (!::PtInRect(&r, pt)) continue;
        if (core::TakesPointer(l.Kind)) return int32_t(i);
        // Sampled relative to the hit rectangle; a sample outside the frame
        // misses. A FrameCache, when there is one, holds the current
        // FrameBitmap's pixels (rendering drops it) and is much cheaper to read.
        int x = pt.x - r.left, y = pt.y - r.top;
        uint32_t alpha = 0, argb = 0;
        bool hit = l.FrameCache ? platform::ReadAlpha(l.FrameCache, x, y, &alpha) && alpha
                                : platform::ReadPixel(l.FrameBitmap, x, y, &argb) && (argb >> 24);
        if (hit) return int32_t(i);
    }
    return -1;
}

}  // namespace input
