// GDI and GDI+ captions.
#include "render/text_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "render/geometry.h"

namespace render {
namespace {

// GDI text is drawn into a DIB of its own and laid over the frame as a
// coverage mask in the brush's colour. GDI writes no alpha byte, and how a
// GDI+ surface's GdipGetDC carries GDI output back into an ARGB bitmap is not
// something to build on: it may leave alpha 0 where GDI drew (holes in the
// frame); Wine lends a context filled with a key colour, so text of that
// colour is lost and glyph edges blend with it into dark fringes. Here
// covered pixels come out opaque, partly covered ones blend over the picture,
// and pixels the text leaves alone keep their colour and alpha.
void DrawGdiCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f) {
    if (!g) return;
    int32_t x = RoundHalfEven(e.TextRect.X), y = RoundHalfEven(e.TextRect.Y);
    int32_t w = RoundHalfEven(e.TextRect.Width), h = RoundHalfEven(e.TextRect.Height);
    RECT r{x, y, LONG(uint32_t(x) + uint32_t(w)), LONG(uint32_t(y) + uint32_t(h))};
    // DrawTextW clips to R, and nothing reaches past the frame or the part of
    // it the surface holds.
    RECT frame{0, 0, e.Width, e.Height}, surface = platform::VisibleBounds(g), area{};
    if (!::IntersectRect(&area, &r, &frame) || !::IntersectRect(&area, &area, &surface)) return;
    ::OffsetRect(&r, -area.left, -area.top);
    int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    std::vector<uint32_t> px =
        platform::DrawTextMask(areaWidth, areaHeight, e.GdiFont.get(), e.Text.c_str(), r,
                               DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (px.empty()) return;
    // The brush's alpha plays no part in a GDI caption.
    uint32_t rgb = platform::BrushColor(e.TextBrushes[size_t(f)]) & 0x00FFFFFFu;
    for (uint32_t& p : px) {
        uint32_t coverage = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) + 1) / 3;
        p = coverage ? coverage << 24 | rgb : 0;
    }
    platform::DrawPixels(g, area.left, area.top, areaWidth, areaHeight, px.data());
}

// Wine's GdipDrawString reads past its glyph buffers when a glyph lands near
// the 32-bit pixel limit, as a layout edge near +-2^31 makes it do. Edges
// further than this from the frame are pulled in to it: text laid out that
// far away cannot reach the frame, and GDI+ clips text to its layout
// rectangle.
constexpr double kLayoutReach = 16777216.0;  // 2^24 pixels

// One axis of the layout rectangle; an extent of 0 (no limit) stays 0.
void PullIn(float& start, float& extent, int32_t frameSize) {
    double lo = -kLayoutReach, hi = double(frameSize) + kLayoutReach;
    double a = start, b = double(start) + double(extent);
    if (!(a >= lo && a <= hi && b >= lo && b <= hi)) {
        a = std::clamp(a, lo, hi);
        b = extent == 0 ? a : std::clamp(b, lo, hi);
        start = float(a);
        extent = float(b - a);
    }
}

// Wine lays out a string line after line, each line measuring all the text
// that is left, and places a centred or far string by first measuring it
// whole with no height limit: 70,000 characters took seconds per frame. A
// caption is laid out only as far as it can show: a window of its first
// characters, doubled until the lines that fill the height limit end in its
// first half, so that the lines laid out are those of the whole text. The
// height limit is the layout rectangle's, at most the frame's height (which
// no line reaches past) plus, for a rectangle that starts above the frame, at
// most kLinesAbove lines above it: each line costs what the text after it
// costs, so a narrow rectangle 100,000 pixels above took over a minute laying
// out a line per few characters up to the frame.
constexpr int kFirstWindow = 4096;  // characters: several full rectangles of text
constexpr float kLinesAbove = 64;

void DrawGdiplusCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f) {
    if (e.Text.empty()) return;
    platform::SetTextRenderingHint(g, platform::kTextRenderingClearTypeGridFit);
    platform::RectF layout = e.TextRect;
    PullIn(layout.X, layout.Width, e.Width);
    PullIn(layout.Y, layout.Height, e.Height);
    const wchar_t* text = e.Text.c_str();
    const int length = int(std::min<size_t>(e.Text.size(), INT32_MAX));
    float above = std::max(-layout.Y, 0.0f);
    if (const float line = platform::FontHeight(g, e.Font); line > 0)
        above = std::min(above, kLinesAbove * line);
    const float reach = float(e.Height) + above;
    const float limit = layout.Height > 0 ? std::min(layout.Height, reach) : reach;
    // A limit of 0 would be none to GDI+; nothing shows there.
    if (!(limit > 0)) return;
    platform::RectF probe = layout;
    probe.Height = limit;
    platform::TextFit fit;
    int window = std::min(length, kFirstWindow);
    for (;;) {
        if (!platform::MeasureString(g, text, window, e.Font, probe, e.TextFormat, 0, &fit)) return;
        if (window == length || fit.fitted <= window / 2) break;
        window = length - window <= window ? length : window * 2;
    }
    bool fits = window == length && fit.fitted >= length;
    if (fits) {
        // Every line was laid out within the limit; their whole height tells
        // whether the last one shows in full.
        probe.Height = 0;
        if (!platform::MeasureString(g, text, length, e.Font, probe, e.TextFormat, 0, &fit)) return;
        fits = fit.height <= limit;
    }
    const platform::SolidBrush& brush = e.TextBrushes[size_t(f)];
    if (fits) {
        platform::DrawString(g, text, length, e.Font, layout, e.TextFormat, -1, brush);
        return;
    }
    // Wine places an overflowing centred or far caption above its rectangle,
    // where it is clipped away whole; it shows its first lines instead, as
    // near alignment places them.
    if (layout.Height >= 0) layout.Height = limit;
    platform::DrawString(g, text, window, e.Font, layout, e.TextFormat, 0, brush);
}

}  // namespace

void DrawCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f) {
    if (f < 0 || f > 7) return;
    if (e.GdiText)
        DrawGdiCaption(g, e, f);
    else
        DrawGdiplusCaption(g, e, f);
}

}  // namespace render
