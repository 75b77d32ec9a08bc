// The back buffer: a DIB section that composition writes with its own loops
// and that painting copies with BitBlt.
#include "render/compose.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/edit.h"
#include "render/canvas.h"
#include "platform/diagnostics.h"
#include "render/frame.h"
#include "render/focus_ring.h"
#include "render/frame_cache.h"
#include "render/kept.h"

namespace render {
namespace {

// floor(x / 255) for 0 <= x <= 255 * 255, in each 16-bit half of `x` at once.
inline uint32_t Div255Pairs(uint32_t x) noexcept {
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

}  // namespace

uint32_t BlendOver(uint32_t d, uint32_t s) noexcept {
    uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t na = 255 - a;
    // Each channel (s x a + d x (255 - a)) / 255, rounded down: what GDI+
    // gives a straight-alpha frame drawn over an opaque surface. The products
    // of one channel stay below 2^16, so red and blue share one register.
    uint32_t rb = Div255Pairs((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na);
    uint32_t ag = Div255Pairs(((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * na);
    return 0xFF000000u | (ag & 0xFFu) << 8 | rb;
}

void DrawFrame(uint32_t* buffer, int32_t width, int32_t height, const platform::FrameCacheData& f,
               int32_t left, int32_t top) noexcept {
    DrawFrameIn(buffer, width, height, f, left, top, RECT{0, 0, width, height});
}

void DrawFrameIn(uint32_t* buffer, int32_t width, int32_t height,
                 const platform::FrameCacheData& f, int32_t left, int32_t top,
                 RECT clip) noexcept {
    // 64-bit edges: a frame may lie anywhere in the 32-bit plane.
    int64_t x0 = std::max<int64_t>({0, clip.left, left});
    int64_t x1 = std::min<int64_t>({width, clip.right, int64_t(left) + f.width});
    int64_t y0 = std::max<int64_t>({0, clip.top, top});
    int64_t y1 = std::min<int64_t>({height, clip.bottom, int64_t(top) + f.height});
    if (x0 >= x1 || y0 >= y1) return;
    // The visible columns in frame coordinates.
    int32_t c0 = int32_t(x0 - left), c1 = int32_t(x1 - left);
    for (int64_t y = y0; y < y1; ++y) {
        int32_t row = int32_t(y - top);
        // Frame column x lands on buffer column x + left.
        uint32_t* d = buffer + size_t(y) * size_t(width);
        const int64_t shift = left;
        const uint32_t* s = f.pixels.data() + size_t(row) * size_t(f.width);
        for (uint32_t i = f.rowRuns[size_t(row)], n = f.rowRuns[size_t(row) + 1]; i < n; ++i) {
            const platform::FrameCacheData::Run& r = f.runs[i];
            int32_t b = std::max(r.begin, c0), e = std::min(r.end, c1);
            if (b >= e) {
                if (r.begin >= c1) break;
                continue;
            }
            if (r.opaque) {
                std::memcpy(d + (b + shift), s + b, size_t(e - b) * 4);
            } else {
                uint32_t* dx = d + (b + shift);
                for (int32_t x = b; x < e; ++x, ++dx) *dx = BlendOver(*dx, s[x]);
            }
        }
    }
}

void FillAndDrawBackground(uint32_t* buffer, int32_t width, int32_t height, uint32_t fill,
                           const platform::FrameCacheData* bg, int32_t left, int32_t top) noexcept {
    FillAndDrawBackgroundIn(buffer, width, height, fill, bg, left, top,
                            RECT{0, 0, width, height});
}

void FillAndDrawBackgroundIn(uint32_t* buffer, int32_t width, int32_t height, uint32_t fill,
                             const platform::FrameCacheData* bg, int32_t left, int32_t top,
                             RECT clip) noexcept {
    const int64_t cx0 = std::max<int64_t>(0, clip.left), cx1 = std::min<int64_t>(width, clip.right);
    const int64_t cy0 = std::max<int64_t>(0, clip.top), cy1 = std::min<int64_t>(height, clip.bottom);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    for (int64_t y = cy0; y < cy1; ++y) {
        uint32_t* d = buffer + size_t(y) * size_t(width);
        if (!bg || y < int64_t(top) || y >= int64_t(top) + bg->height) {
            std::fill(d + cx0, d + cx1, fill);
            continue;
        }
        int32_t row = int32_t(y - top);
        const uint32_t* s = bg->pixels.data() + size_t(row) * size_t(bg->width);
        // Buffer columns before `x` are done; frame column c lands on c + left.
        int64_t x = cx0;
        for (uint32_t i = bg->rowRuns[size_t(row)], n = bg->rowRuns[size_t(row) + 1]; i < n; ++i) {
            const platform::FrameCacheData::Run& r = bg->runs[i];
            int64_t b = std::max<int64_t>(int64_t(r.begin) + left, cx0);
            int64_t e = std::min<int64_t>(int64_t(r.end) + left, cx1);
            if (b >= e) {
                if (int64_t(r.begin) + left >= cx1) break;
                continue;
            }
            std::fill(d + x, d + b, fill);
            const uint32_t* sx = s + (b - left);
            if (r.opaque) {
                std::memcpy(d + b, sx, size_t(e - b) * 4);
            } else {
                for (int64_t k = b; k < e; ++k, ++sx) d[k] = BlendOver(fill, *sx);
            }
            x = e;
        }
        std::fill(d + x, d + cx1, fill);
    }
}

namespace {

// The element's frame cache, made from its bitmap. Without memory for it
// every kept frame of the process is given up and the cache made once more; a
// cache that still cannot be made fails the composition with a diagnostic
// (the next one composes the whole buffer).
const platform::FrameCacheData* MakeCache(const core::TGPImgRec& e, ElementFrames& fr) {
    fr.FrameCache = MakeFrameCache(fr.FrameBitmap);
    if (!fr.FrameCache) {
        DropEveryKeptFrame();
        fr.FrameCache = MakeFrameCache(fr.FrameBitmap);
    }
    if (!fr.FrameCache) {
        platform::Diagnose("no memory to compose a %d x %d frame of a %d x %d element",
                           int(fr.Covered.right - fr.Covered.left),
                           int(fr.Covered.bottom - fr.Covered.top), int(e.Width), int(e.Height));
        throw std::bad_alloc();
    }
    return fr.FrameCache.get();
}

// The frame of the element `index` names, made to hold what the buffer shows
// of it when the element meets `clip`, and where its first pixel lands; none
// when it is hidden, has no frame or lands outside `clip`.
const platform::FrameCacheData* ReadyFrame(core::TSkinor& ui, int32_t index, const RECT& clip,
                                           POINT* at) {
    const core::TGPImgRec& e = *core::Element(ui, index);
    ElementFrames* fr = FramesOf(ui, index);
    if (!fr || !e.Visible || (fr->Current < 0 && !fr->FrameBitmap)) return nullptr;
    // 64-bit edges: an element may reach past the 32-bit plane.
    if (!(e.Left < clip.right && int64_t(e.Left) + e.Width > clip.left && e.Top < clip.bottom &&
          int64_t(e.Top) + e.Height > clip.top))
        return nullptr;
    RenderShown(ui, index);
    if (!fr->FrameBitmap) return nullptr;
    // The frame lands at the element's origin plus the part it holds; its
    // cache's size once made, else the part's, which the bitmap was made at.
    const platform::FrameCacheData* c = fr->FrameCache.get();
    const int64_t left = int64_t(e.Left) + fr->Covered.left, top = int64_t(e.Top) + fr->Covered.top;
    const int64_t w = c ? c->width : int64_t(fr->Covered.right) - fr->Covered.left;
    const int64_t h = c ? c->height : int64_t(fr->Covered.bottom) - fr->Covered.top;
    if (!(left < clip.right && left + w > clip.left && top < clip.bottom && top + h > clip.top))
        return nullptr;
    if (!c) c = MakeCache(e, *fr);
    // Meeting the clip, which lies within the buffer, puts both within LONG.
    *at = POINT{LONG(left), LONG(top)};
    return c;
}

bool Meet(const RECT& a, const RECT& b) noexcept {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
int64_t Area(const RECT& r) noexcept { return int64_t(r.right - r.left) * (r.bottom - r.top); }
RECT Union(const RECT& a, const RECT& b) noexcept {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The changed rectangles of one composition, clipped to the buffer: few,
// merged where they meet.
class DirtySet {
public:
    DirtySet(const core::DirtyRects& noted, int32_t width, int32_t height) {
        const RECT buffer{0, 0, width, height};
        for (uint8_t i = 0; i < noted.Count; ++i) {
            RECT r{};
            if (::IntersectRect(&r, &noted.Rects[i], &buffer)) rects_.push_back(r);
        }
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < rects_.size() && !merged; ++i)
                for (size_t j = i + 1; j < rects_.size(); ++j)
                    if (Meet(rects_[i], rects_[j])) {
                        rects_[i] = Union(rects_[i], rects_[j]);
                        rects_.erase(rects_.begin() + ptrdiff_t(j));
                        merged = true;
                        break;
                    }
        }
    }
    const std::vector<RECT>& Rects() const noexcept { return rects_; }
    int64_t Total() const noexcept {
        int64_t a = 0;
        for (const RECT& r : rects_) a += Area(r);
        return a;
    }

private:
    std::vector<RECT> rects_;
};

// Brings the index of the layers' rectangles up to date with the window's
// layers and buffer: only the layers whose HitStamp moved since they were
// filed are filed again. False when there is no memory for it (composition
// then visits every layer).
bool ReadyFiled(core::TSkinor& ui, int32_t width, int32_t height) noexcept {
    Canvas& c = CanvasOf(ui);
    const size_t n = ui.Layers.size();
    if (c.FiledMade && c.FiledGeneration == ui.Changes.HitGeneration &&
        c.FiledStamps.size() == n && c.Filed.Width() == width && c.Filed.Height() == height)
        return true;
    const RECT buffer{0, 0, width, height};
    try {
        if (!c.FiledMade || c.Filed.Width() != width || c.Filed.Height() != height) {
            c.FiledMade = false;
            c.Filed.Reset(width, height);
            c.FiledStamps.assign(n, 0);
        }
        c.FiledMade = false;
        for (size_t i = n; i < c.FiledStamps.size(); ++i) c.Filed.Remove(uint32_t(i));
        c.FiledStamps.resize(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const core::TGPImgRec& l = ui.Layers[i];
            if (c.FiledStamps[i] == l.HitStamp && l.HitStamp != 0) continue;
            RECT r{};
            if (l.Visible) {
                // 64-bit edges: an element may reach past the 32-bit plane.
                const int64_t right = std::min<int64_t>(int64_t(l.Left) + l.Width, width);
                const int64_t bottom = std::min<int64_t>(int64_t(l.Top) + l.Height, height);
                r = RECT{std::max<LONG>(l.Left, 0), std::max<LONG>(l.Top, 0),
                         LONG(std::max<int64_t>(right, 0)), LONG(std::max<int64_t>(bottom, 0))};
                if (!::IntersectRect(&r, &r, &buffer)) r = RECT{};
            }
            c.FiledStamps[i] = 0;
            c.Filed.Place(uint32_t(i), r);
            c.FiledStamps[i] = l.HitStamp;
        }
    } catch (...) {
        return false;
    }
    c.FiledGeneration = ui.Changes.HitGeneration;
    c.FiledMade = true;
    return true;
}

// The fill, the background and every visible element that meets `clip`,
// lowest first, within `clip`. With `filed`, the layers come from the index
// of their rectangles: those that do not meet `clip` are not visited.
void ComposeWithin(core::TSkinor& ui, const RECT& clip, bool filed) {
    Canvas& c = CanvasOf(ui);
    platform::DibSection& px = c.BackPixels;
    POINT at{};
    const platform::FrameCacheData* bgFrame = ReadyFrame(ui, core::kBackgroundIndex, clip, &at);
    FillAndDrawBackgroundIn(px.Bits(), px.Width(), px.Height(),
                            core::ColorRefToArgb(ui.BackColor, 255), bgFrame, at.x, at.y, clip);
    const size_t n = std::min(ui.Layers.size(), c.Layers.size());
    auto draw = [&](size_t i) {
        if (const platform::FrameCacheData* f = ReadyFrame(ui, int32_t(i), clip, &at))
            DrawFrameIn(px.Bits(), px.Width(), px.Height(), *f, at.x, at.y, clip);
    };
    if (filed && c.Filed.Query(clip, n, c.Under)) {
        for (uint32_t i : c.Under)
            if (i < n) draw(i);
    } else {
        for (size_t i = 0; i < n; ++i) draw(i);
    }
    DrawFocusRing(ui, clip);
}

}  // namespace

void RebuildBackBuffer(core::TSkinor& ui) {
    Canvas& c = CanvasOf(ui);
    RECT r{};
    ::GetWindowRect(ui.Wnd, &r);
    // A buffer of the window's size that nothing has touched since it was
    // made is a new one already: transparent, and no frame cache made for it
    // (composition alone makes them). Building a skin of many layers makes
    // one buffer, not one per layer.
    if (c.BackPixels && c.BackUntouched && !c.BackComposed && c.BufWidth == r.right - r.left &&
        c.BufHeight == r.bottom - r.top)
        return;
    c.Background.FrameCache.reset();
    c.BackBuffer.reset();
    for (size_t i = c.Layers.size(); i-- > 0;) c.Layers[i].FrameCache.reset();
    c.BackPixels.reset();
    c.BackUntouched = false;
    c.BufWidth = r.right - r.left;
    c.BufHeight = r.bottom - r.top;
    auto make = [&] {
        c.BackPixels = platform::CreateDibSection(c.BufWidth, c.BufHeight);
        c.BackBuffer = platform::BitmapOnPixels(c.BackPixels.Bits(), c.BufWidth, c.BufHeight);
        // Pixels that GDI+ cannot see would be a buffer the tests and the
        // bitmap disagree on: both or neither.
        if (!c.BackBuffer) c.BackPixels.reset();
        return bool(c.BackPixels);
    };
    c.BackBufferMade = true;
    c.BackComposed = false;
    if (c.BufWidth <= 0 || c.BufHeight <= 0) return;
    if (make()) {
        c.BackUntouched = true;
        return;
    }
    // A window past 2 GB of pixels gets no buffer and shows no skin; a buffer
    // that memory cannot hold gives the kept frames up first, then fails the
    // call.
    const bool absurd = int64_t(c.BufWidth) * c.BufHeight * 4 > int64_t(INT32_MAX);
    if (!absurd) {
        DropEveryKeptFrame();
        if (make()) {
            c.BackUntouched = true;
            return;
        }
    }
    platform::Diagnose("no %s for the %d x %d back buffer; the window shows no skin",
                       absurd ? "room" : "memory", int(c.BufWidth), int(c.BufHeight));
    if (!absurd) throw std::bad_alloc();
}

void ReleaseBackBuffer(core::TSkinor& ui) noexcept {
    Canvas& c = CanvasOf(ui);
    for (size_t i = ui.Layers.size(); i < c.Layers.size(); ++i) ReleaseFrames(c.Layers[i]);
    c.BackBuffer.reset();
    c.BackPixels.reset();
}

bool Compose(core::TSkinor& ui) { return Compose(ui, false); }

bool Compose(core::TSkinor& ui, bool whole) {
    Canvas& c = CanvasOf(ui);
    // What the edits changed since the last composition; taken even when it
    // is not needed, so that it never outlives the composition it was for.
    const core::DirtyRects noted = core::TakeDirty(ui);
    if (!c.BackBufferMade) return false;
    // A buffer made for a size that has no pixels composes to nothing.
    if (!c.BackPixels) return true;
    platform::DibSection& px = c.BackPixels;
    const int32_t width = px.Width(), height = px.Height();
    // A new buffer, fill colour or set of layers changes everything.
    whole = whole || !c.BackComposed || c.ComposedColor != ui.BackColor ||
            c.ComposedLayers != ui.Layers.size();
    // Until this composition is done, the next one composes everything: one
    // that fails halfway must not leave a buffer that the next one trusts.
    c.ComposedLayers = size_t(-1);
    c.BackUntouched = false;
    bool done = false;
    if (!whole) {
        DirtySet dirty(noted, width, height);
        // Past half the buffer, one pass over all of it costs less than the
        // rectangles' passes over the elements.
        if (dirty.Total() * 2 < int64_t(width) * height) {
            const bool filed = ReadyFiled(ui, width, height);
            for (const RECT& r : dirty.Rects()) ComposeWithin(ui, r, filed);
            done = true;
        }
    }
    if (!done) ComposeWithin(ui, RECT{0, 0, width, height}, false);
    c.BackComposed = true;
    c.ComposedColor = ui.BackColor;
    c.ComposedLayers = ui.Layers.size();
    return true;
}

void PaintBackBuffer(const core::TSkinor& ui, HDC dc) {
    const Canvas& c = CanvasOf(ui);
    // Only a composed buffer is opaque; a transparent one would paint nothing.
    if (c.BackComposed) c.BackPixels.PaintTo(dc);
}

}  // namespace render
