// The back buffer: a DIB section that composition writes with its own loops
// and that painting copies with BitBlt.
#include "render/compose.h"

#include <algorithm>
#include <cstring>

#include "render/frame_cache.h"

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
    // 64-bit edges: a frame may lie anywhere in the 32-bit plane.
    int64_t x0 = std::max<int64_t>(0, left), x1 = std::min<int64_t>(width, int64_t(left) + f.width);
    int64_t y0 = std::max<int64_t>(0, top), y1 = std::min<int64_t>(height, int64_t(top) + f.height);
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
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* d = buffer + size_t(y) * size_t(width);
        if (!bg || y < int64_t(top) || y >= int64_t(top) + bg->height) {
            std::fill_n(d, size_t(width), fill);
            continue;
        }
        int32_t row = int32_t(int64_t(y) - top);
        const uint32_t* s = bg->pixels.data() + size_t(row) * size_t(bg->width);
        // Buffer columns before `x` are done; frame column c lands on c + left.
        int64_t x = 0;
        for (uint32_t i = bg->rowRuns[size_t(row)], n = bg->rowRuns[size_t(row) + 1]; i < n; ++i) {
            const platform::FrameCacheData::Run& r = bg->runs[i];
            int64_t b = std::max<int64_t>(int64_t(r.begin) + left, 0);
            int64_t e = std::min<int64_t>(int64_t(r.end) + left, width);
            if (b >= e) {
                if (int64_t(r.begin) + left >= width) break;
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
        std::fill(d + x, d + width, fill);
    }
}

namespace {

const platform::FrameCacheData* ReadyFrame(core::TGPImgRec& e) {
    if (!e.Visible || !e.FrameBitmap) return nullptr;
    if (!e.FrameCache) e.FrameCache = MakeFrameCache(e.FrameBitmap);
    return e.FrameCache.get();
}

}  // namespace

void RebuildBackBuffer(core::TSkinor& ui) {
    ui.Background.FrameCache.reset();
    ui.BackBuffer.reset();
    for (size_t i = ui.Layers.size(); i-- > 0;) ui.Layers[i].FrameCache.reset();
    ui.BackPixels.reset();
    RECT r{};
    ::GetWindowRect(ui.Wnd, &r);
    ui.BufWidth = r.right - r.left;
    ui.BufHeight = r.bottom - r.top;
    ui.BackPixels = platform::CreateDibSection(ui.BufWidth, ui.BufHeight);
    ui.BackBuffer = platform::BitmapOnPixels(ui.BackPixels.Bits(), ui.BufWidth, ui.BufHeight);
    // Pixels that GDI+ cannot see would be a buffer the tests and the bitmap
    // disagree on: both or neither.
    if (!ui.BackBuffer) ui.BackPixels.reset();
    ui.BackBufferMade = true;
    ui.BackComposed = false;
}

bool Compose(core::TSkinor& ui) {
    if (!ui.BackBufferMade) return false;
    // A buffer made for a size that has no pixels composes to nothing.
    if (!ui.BackPixels) return true;
    platform::DibSection& px = ui.BackPixels;
    // The fill and the background in one pass: the fill goes only where the
    // background does not cover it with opaque pixels.
    FillAndDrawBackground(px.Bits(), px.Width(), px.Height(),
                          core::ColorRefToArgb(ui.BackColor, 255), ReadyFrame(ui.Background),
                          ui.Background.Left, ui.Background.Top);
    for (core::TGPImgRec& layer : ui.Layers)
        if (const platform::FrameCacheData* f = ReadyFrame(layer))
            DrawFrame(px.Bits(), px.Width(), px.Height(), *f, layer.Left, layer.Top);
    ui.BackComposed = true;
    return true;
}

void PaintBackBuffer(const core::TSkinor& ui, HDC dc) {
    // Only a composed buffer is opaque; a transparent one would paint nothing.
    if (ui.BackComposed) ui.BackPixels.PaintTo(dc);
}

}  // namespace render
