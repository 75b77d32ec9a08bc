// GDI and GDI+ captions: fitting them to their rectangles, and drawing them.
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
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    if (e.TextFit & core::kStyleEllipsis) format |= DT_END_ELLIPSIS;
    std::vector<uint32_t> px =
        platform::DrawTextMask(areaWidth, areaHeight, e.GdiFont.get(), e.Text.c_str(), r, format);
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
    const std::wstring& caption = e.FittedText.empty() ? e.Text : e.FittedText;
    if (caption.empty()) return;
    platform::SetTextRenderingHint(g, platform::kTextRenderingClearTypeGridFit);
    platform::RectF layout = e.TextRect;
    PullIn(layout.X, layout.Width, e.Width);
    PullIn(layout.Y, layout.Height, e.Height);
    const wchar_t* text = caption.c_str();
    const int length = int(std::min<size_t>(caption.size(), INT32_MAX));
    float above = std::max(-layout.Y, 0.0f);
    if (const float line = platform::FontHeight(g, e.Font); line > 0)
        above = std::min(above, kLinesAbove * line);
    const float reach = float(e.Height) + above;
    const float limit = layout.Height > 0 ? std::min(layout.Height, reach) : reach;
    // A limit of 0 would be none to GDI+; nothing shows there.
    if (!(limit > 0)) return;
    platform::RectF probe = layout;
    probe.Height = limit;
    // A fitting caption's lines are its own, whatever the width; Wine's
    // GDI+ counts only the characters within the width of a line it does
    // not wrap, which would make a line wider than its rectangle look like
    // one that overflows its height.
    if (e.TextFit) probe.Width = 0;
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

// ---------------------------------------------------------------------------
// Fitting

constexpr float kShrinkFloorRatio = 0.6f;
constexpr float kShrinkFloorPoints = 6.0f;
// Bisection steps between the floor and the given size: 10 halve 40 % of a
// 10-point size to 0.004 points, far below what changes a glyph's pixels.
constexpr int kShrinkSteps = 10;
// The lines of a caption fitting looks at, at most: more than a 4K screen
// shows at the floor size. Those after them cannot show and are drawn as
// they are.
constexpr int kFitLines = 256;
// The first prefix measured; each next one is four times longer.
constexpr int kFirstPrefix = 64;
constexpr wchar_t kEllipsis = L'\x2026';

bool HighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// GDI+ measurements as a frame's surface lays the caption out: a bitmap made
// as frames are (so of their resolution), with the captions' rendering hint,
// the caption's format and no layout limit. A line breaks only where the
// text breaks it: the format of a fitting caption does not wrap.
class Measurer {
public:
    explicit Measurer(const platform::StringFormat& format) : format_(format) {
        platform::SetTextRenderingHint(g_, platform::kTextRenderingClearTypeGridFit);
    }
    explicit operator bool() const { return bool(g_); }
    bool Measure(const wchar_t* text, int length, const platform::Font& font, platform::TextFit* fit) const {
        return platform::MeasureString(g_, text, length, font, {}, format_, -1, fit);
    }
    float LineHeight(const platform::Font& font) const { return platform::FontHeight(g_, font); }

    // Whether the line's characters fit the width (0 or less: no limit).
    // Prefixes four times longer each are measured until one reaches past
    // it, so a long line costs what its first characters cost. A line GDI+
    // refuses to measure counts as fitting: it is drawn as given.
    bool LineFits(const wchar_t* line, int length, const platform::Font& font, float width) const {
        if (!(width > 0)) return true;
        for (int n = std::min(length, kFirstPrefix);; n = int(std::min<int64_t>(length, int64_t(n) * 4))) {
            if (n < length && n > 0 && HighSurrogate(line[n - 1])) ++n;
            platform::TextFit fit;
            if (!Measure(line, n, font, &fit)) return true;
            if (fit.width > width) return false;
            if (n >= length) return true;
        }
    }

    // Whether the first `length` characters fit width x height: each line
    // the width, and their number the height. Measured line by line: Wine
    // lays out each line of a string by measuring all the text after it.
    bool Fits(const wchar_t* text, int length, const platform::Font& font, float width,
              float height) const {
        platform::TextFit one;
        if (height > 0 && (!Measure(L"X", 1, font, &one) || !(one.height > 0))) return true;
        int lines = 0;
        for (int start = 0; start <= length;) {
            const wchar_t* end = std::find(text + start, text + length, L'\n');
            ++lines;
            if (height > 0 && lines * one.height > height) return false;
            if (!LineFits(text + start, int(end - text) - start, font, width)) return false;
            start = int(end - text) + 1;
        }
        return true;
    }

    // How many of the line's characters stay before an ellipsis that ends it
    // within `width`; `length` when the whole line fits.
    int KeptBeforeEllipsis(const wchar_t* line, int length, const platform::Font& font,
                           float width) const {
        if (LineFits(line, length, font, width)) return length;
        // The shortest prefix measured that reaches past the width bounds
        // the search.
        int over = std::min(length, kFirstPrefix);
        for (platform::TextFit fit;; over = int(std::min<int64_t>(length, int64_t(over) * 4))) {
            if (!Measure(line, over, font, &fit) || fit.width > width || over >= length) break;
        }
        std::wstring candidate;
        int keep = 0;
        for (int hi = over; hi - keep > 1;) {
            const int mid = keep + (hi - keep) / 2;
            candidate.assign(line, size_t(mid));
            while (!candidate.empty() && candidate.back() == L' ') candidate.pop_back();
            candidate += kEllipsis;
            platform::TextFit fit;
            if (Measure(candidate.c_str(), int(candidate.size()), font, &fit) && fit.width <= width)
                keep = mid;
            else
                hi = mid;
        }
        if (keep > 0 && HighSurrogate(line[keep - 1])) --keep;
        return keep;
    }

private:
    platform::Bitmap bitmap_ = platform::CreateBlankBitmap(1, 1);
    platform::Graphics g_ = platform::GraphicsOnBitmap(bitmap_);
    const platform::StringFormat& format_;
};

// The caption with each line wider than `width` cut to end in an ellipsis;
// empty when no line is. Lines below those the height can show are kept as
// they are.
std::wstring EllipsisLines(const Measurer& m, const std::wstring& text, const platform::Font& font,
                           float width, float height) {
    int lines = kFitLines;
    if (const float line = m.LineHeight(font); height > 0 && line > 0)
        lines = int(std::min(float(kFitLines), std::ceil(height / line) + 1));
    const wchar_t* t = text.c_str();
    const size_t length = text.size();
    std::wstring shown;
    bool cut = false;
    size_t start = 0;
    for (int n = 0;; ++n) {
        if (n >= lines) {
            shown.append(t + start, length - start);
            break;
        }
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = length;
        const int lineLength = int(std::min<size_t>(end - start, INT32_MAX));
        const int keep = m.KeptBeforeEllipsis(t + start, lineLength, font, width);
        shown.append(t + start, size_t(keep));
        if (keep < lineLength) {
            while (!shown.empty() && shown.back() == L' ') shown.pop_back();
            shown += kEllipsis;
            cut = true;
        }
        if (end >= length) break;
        shown += L'\n';
        start = end + 1;
    }
    if (!cut) shown.clear();
    return shown;
}

CaptionFit FitGdiplusCaption(const core::TGPImgRec& e, float size) {
    CaptionFit result;
    if (!e.Font) return result;
    const Measurer m(e.TextFormat);
    if (!m) return result;
    const float width = e.TextRect.Width, height = e.TextRect.Height;
    const wchar_t* text = e.Text.c_str();
    // Only the first lines are measured: with no height limit, every other
    // line would be laid out, and Wine lays out each line of a string by
    // measuring all the text after it.
    size_t measured = 0;
    for (int line = 0; line < kFitLines && measured < e.Text.size(); ++line) {
        measured = e.Text.find(L'\n', measured);
        measured = measured == std::wstring::npos ? e.Text.size() : measured + 1;
    }
    const int length = int(std::min<size_t>(measured, INT32_MAX));
    const platform::Font* font = &e.Font;
    const float floor = ShrinkFloor(size);
    if ((e.TextFit & core::kStyleShrink) && floor < size && !m.Fits(text, length, e.Font, width, height)) {
        // The largest size that fits, by bisection between the floor (which
        // fits, or is taken as it is) and the given size (which does not).
        float lo = floor, hi = size;
        platform::Font best = platform::ResizedFont(e.Font, floor);
        if (best && m.Fits(text, length, best, width, height)) {
            for (int step = 0; step < kShrinkSteps && hi - lo > 0.01f; ++step) {
                const float mid = (lo + hi) / 2;
                platform::Font trial = platform::ResizedFont(e.Font, mid);
                if (trial && m.Fits(text, length, trial, width, height)) {
                    lo = mid;
                    best = std::move(trial);
                } else {
                    hi = mid;
                }
            }
        }
        if (best) {
            result.font = std::move(best);
            font = &result.font;
        }
    }
    if (e.TextFit & core::kStyleEllipsis) result.shown = EllipsisLines(m, e.Text, *font, width, height);
    return result;
}

// A GDI caption is one line: shrinking looks for the largest whole pixel
// height from the given one down to the floor at which DrawTextW's extent of
// it fits the rectangle. DT_END_ELLIPSIS ends what is still too wide when
// it is drawn.
CaptionFit FitGdiCaption(const core::TGPImgRec& e) {
    CaptionFit result;
    if (!(e.TextFit & core::kStyleShrink) || !e.GdiFont) return result;
    const int given = platform::LogicalHeight(e.GdiFont.get());
    if (given == 0 || given == INT32_MIN) return result;
    const int sign = given < 0 ? -1 : 1, full = given < 0 ? -given : given;
    // The floor in pixels, at the screen's dpi as GDI fonts are made.
    int readable = 0;
    {
        platform::ScreenDC screen;
        readable = ::MulDiv(int(kShrinkFloorPoints), ::GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    }
    const int floor = std::min(full, std::max(int(std::ceil(full * double(kShrinkFloorRatio))), readable));
    const int32_t width = RoundHalfEven(e.TextRect.Width), height = RoundHalfEven(e.TextRect.Height);
    const UINT format = DT_SINGLELINE;
    auto fits = [&](HFONT f) {
        SIZE s = platform::MeasureDrawText(f, e.Text.c_str(), format);
        return (width <= 0 || s.cx <= width) && (height <= 0 || s.cy <= height);
    };
    if (floor >= full || fits(e.GdiFont.get())) return result;
    int lo = floor, hi = full;
    platform::GdiFont best = platform::CreateGdiFontLike(e.GdiFont.get(), sign * floor);
    if (best && fits(best.get())) {
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            platform::GdiFont trial = platform::CreateGdiFontLike(e.GdiFont.get(), sign * mid);
            if (trial && fits(trial.get())) {
                lo = mid;
                best = std::move(trial);
            } else {
                hi = mid;
            }
        }
    }
    result.gdiFont = std::move(best);
    return result;
}

}  // namespace

float ShrinkFloor(float size) noexcept {
    return std::min(size, std::max(size * kShrinkFloorRatio, kShrinkFloorPoints));
}

CaptionFit FitCaption(const core::TGPImgRec& e, float size) {
    if (!(e.TextFit & core::kStyleFitBits) || e.Text.empty()) return {};
    // Without the memory for a cut line the caption is drawn as given.
    try {
        if (e.GdiText) return FitGdiCaption(e);
        if (!(size > 0)) return {};
        return FitGdiplusCaption(e, size);
    } catch (...) {
        return {};
    }
}

void DrawCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f) {
    if (f < 0 || f > 7) return;
    if (e.GdiText)
        DrawGdiCaption(g, e, f);
    else
        DrawGdiplusCaption(g, e, f);
}

}  // namespace render
