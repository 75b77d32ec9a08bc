// The hit index: hit rectangles from margins, kept per layer while its
// HitStamp stands, and alpha sampling of picture layers.
#include "input/hit_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/window.h"
#include "render/canvas.h"
#include "render/frame.h"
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
    double fh = double(in.PicHeight) / core::FrameCount(in.Kind);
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

RECT ComputeHitRect(const core::TGPImgRec& l) noexcept {
    unsigned picW = l.SourceImage ? l.SourceImage->Width() : 0;
    unsigned picH = l.SourceImage ? l.SourceImage->Height() : 0;
    return HitRectangle(
        {l.SizeMode, l.Kind, l.HitMargin, l.Left, l.Top, l.Width, l.Height, picW, picH});
}

// The window's hit index, brought up to date when the window's HitGeneration
// moved since it was made or the buffer's size changed: only the layers whose
// HitStamp moved are computed and filed again. False when there is no memory
// for it; without memory for the grid, the index serves without it.
bool ReadyHitIndex(core::TSkinor& ui) noexcept {
    HitIndex& index = WindowOf(ui).hits;
    const render::Canvas& canvas = render::CanvasOf(ui);
    const size_t n = ui.Layers.size();
    const bool sized = index.Grid.Width() == canvas.BufWidth && index.Grid.Height() == canvas.BufHeight;
    if (index.Made && index.Generation == ui.Changes.HitGeneration && index.Entries.size() == n &&
        (sized || !index.GridMade))
        return true;
    index.Made = false;
    for (size_t i = n; i < index.Entries.size(); ++i) index.Grid.Remove(uint32_t(i));
    try {
        index.Entries.resize(n, HitEntry{RECT{}, 0, false});
    } catch (...) {
        return false;
    }
    bool refile = !index.GridMade || !sized;
    if (refile) {
        index.GridMade = false;
        try {
            index.Grid.Reset(canvas.BufWidth, canvas.BufHeight);
            index.GridMade = true;
        } catch (...) {
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const core::TGPImgRec& l = ui.Layers[i];
        HitEntry& h = index.Entries[i];
        const bool moved = h.Stamp != l.HitStamp || h.Stamp == 0;
        if (moved) h = {ComputeHitRect(l), l.HitStamp, l.Visible};
        if (index.GridMade && (moved || refile)) {
            try {
                index.Grid.Place(uint32_t(i), h.Visible ? h.Rect : RECT{});
            } catch (...) {
                index.GridMade = false;
            }
        }
    }
    index.Generation = ui.Changes.HitGeneration;
    index.Made = true;
    return true;
}

// Whether the layer, whose hit rectangle `r` holds the point, claims it.
bool Claims(core::TSkinor& ui, size_t i, const RECT& r, POINT pt) noexcept {
    if (core::TakesPointer(ui.Layers[i].Kind)) return true;
    // Sampled relative to the hit rectangle; a sample outside the frame
    // misses. A sample outside the part of the frame that is rendered (the
    // hit margin reaches past what the buffer shows) is rendered alone.
    const int64_t x = int64_t(pt.x) - r.left, y = int64_t(pt.y) - r.top;
    if (x > std::numeric_limits<int32_t>::max() || y > std::numeric_limits<int32_t>::max())
        return false;
    uint32_t argb = 0;
    return render::FramePixel(ui, int32_t(i), int32_t(x), int32_t(y), &argb) && (argb >> 24);
}

// Left and top edges inside, right and bottom outside, as PtInRect.
inline bool Inside(const RECT& r, LONG x, LONG y) noexcept {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

int32_t HitTest(core::TSkinor& ui, POINT pt) noexcept {
    if (ReadyHitIndex(ui)) {
        HitIndex& index = WindowOf(ui).hits;
        const HitEntry* table = index.Entries.data();
        const size_t n = ui.Layers.size();
        // Within the buffer's area, only the layers filed under the point.
        if (index.GridMade && pt.x >= 0 && pt.y >= 0 && pt.x < index.Grid.Width() &&
            pt.y < index.Grid.Height() &&
            index.Grid.Query(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, n, index.Under)) {
            for (size_t k = index.Under.size(); k-- > 0;) {
                const size_t i = index.Under[k];
                if (i >= n) continue;
                const HitEntry& h = table[i];
                if (h.Visible && Inside(h.Rect, pt.x, pt.y) && Claims(ui, i, h.Rect, pt))
                    return int32_t(i);
            }
            return -1;
        }
        for (size_t i = n; i-- > 0;) {
            const HitEntry& h = table[i];
            if (h.Visible && Inside(h.Rect, pt.x, pt.y) && Claims(ui, i, h.Rect, pt))
                return int32_t(i);
        }
        return -1;
    }
    // Without memory for the index, each layer's rectangle is computed here.
    for (size_t i = ui.Layers.size(); i-- > 0;) {
        const core::TGPImgRec& l = ui.Layers[i];
        if (!l.Visible) continue;
        const RECT r = ComputeHitRect(l);
        if (Inside(r, pt.x, pt.y) && Claims(ui, i, r, pt)) return int32_t(i);
    }
    return -1;
}

}  // namespace input
