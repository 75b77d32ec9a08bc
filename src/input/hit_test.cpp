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

namespace {

// The layer's hit rectangle, computed again only when its geometry, kind,
// size mode, margin or picture has changed since the last time.
const RECT& ReadyHitRect(core::TGPImgRec& l) noexcept {
    core::HitNote& h = l.Hit;
    const void* picture = l.SourceImage ? l.SourceImage->Identity() : nullptr;
    if (!h.Valid || h.Picture != picture || h.Left != l.Left || h.Top != l.Top ||
        h.Width != l.Width || h.Height != l.Height || h.HitMargin != l.HitMargin ||
        h.SizeMode != l.SizeMode || h.Kind != l.Kind) {
        unsigned picW = l.SourceImage ? l.SourceImage->Width() : 0;
        unsigned picH = l.SourceImage ? l.SourceImage->Height() : 0;
        h.Rect = HitRectangle({l.SizeMode, l.Kind, l.HitMargin, l.Left, l.Top, l.Width, l.Height,
                               picW, picH});
        h.Picture = picture;
        h.Left = l.Left;
        h.Top = l.Top;
        h.Width = l.Width;
        h.Height = l.Height;
        h.HitMargin = l.HitMargin;
        h.SizeMode = l.SizeMode;
        h.Kind = l.Kind;
        h.Valid = true;
    }
    return h.Rect;
}

// The window's hit table, made again when a layer's geometry changed or a
// layer was added since it was made.
bool ReadyHitTable(core::TSkinor& ui) noexcept {
    if (ui.HitTableMade && ui.HitTableStamp == ui.GeometryStamp &&
        ui.HitTable.size() == ui.Layers.size())
        return true;
    ui.HitTableMade = false;
    try {
        ui.HitTable.resize(ui.Layers.size());
    } catch (...) {
        return false;
    }
    for (size_t i = 0; i < ui.Layers.size(); ++i)
        ui.HitTable[i] = {ReadyHitRect(ui.Layers[i]), ui.Layers[i].Visible};
    ui.HitTableStamp = ui.GeometryStamp;
    ui.HitTableMade = true;
    return true;
}

// Whether the layer, whose hit rectangle `r` holds the point, claims it.
bool Claims(const core::TGPImgRec& l, const RECT& r, POINT pt) noexcept {
    if (core::TakesPointer(l.Kind)) return true;
    // Sampled relative to the hit rectangle; a sample outside the frame
    // misses. A FrameCache, when there is one, holds the current
    // FrameBitmap's pixels (rendering drops it) and is much cheaper to read.
    int x = pt.x - r.left, y = pt.y - r.top;
    uint32_t alpha = 0, argb = 0;
    return l.FrameCache ? platform::ReadAlpha(l.FrameCache, x, y, &alpha) && alpha
                        : platform::ReadPixel(l.FrameBitmap, x, y, &argb) && (argb >> 24);
}

// Left and top edges inside, right and bottom outside, as PtInRect.
inline bool Inside(const RECT& r, LONG x, LONG y) noexcept {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

int32_t HitTest(core::TSkinor& ui, POINT pt) noexcept {
    if (ReadyHitTable(ui)) {
        const core::TSkinor::HitEntry* table = ui.HitTable.data();
        for (size_t i = ui.HitTable.size(); i-- > 0;) {
            const core::TSkinor::HitEntry& h = table[i];
            if (h.Visible && Inside(h.Rect, pt.x, pt.y) && Claims(ui.Layers[i], h.Rect, pt))
                return int32_t(i);
        }
        return -1;
    }
    // Without memory for the table, each layer's own note serves.
    for (size_t i = ui.Layers.size(); i-- > 0;) {
        core::TGPImgRec& l = ui.Layers[i];
        if (!l.Visible) continue;
        const RECT& r = ReadyHitRect(l);
        if (Inside(r, pt.x, pt.y) && Claims(l, r, pt)) return int32_t(i);
    }
    return -1;
}

}  // namespace input
