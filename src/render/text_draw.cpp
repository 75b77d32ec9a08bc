// GDI and GDI+ captions.
#include "render/text_draw.h"

#include <string>

#include "render/geometry.h"

namespace render {
namespace {

void DrawGdiCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f) {
    int32_t x = RoundHalfEven(e.TextRect.X), y = RoundHalfEven(e.TextRect.Y);
    int32_t w = RoundHalfEven(e.TextRect.Width), h = RoundHalfEven(e.TextRect.Height);
    RECT r{x, y, LONG(uint32_t(x) + uint32_t(w)), LONG(uint32_t(y) + uint32_t(h))};
    platform::GraphicsDC dc(g);
    if (!dc.get()) return;
    uint32_t argb = platform::BrushColor(e.TextBrushes[size_t(f)]);
    COLORREF c = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    ::SetBkMode(dc.get(), TRANSPARENT);
    ::SetTextColor(dc.get(), c);
    HGDIOBJ old = ::SelectObject(dc.get(), e.GdiFont.get());
    ::DrawTextA(dc.get(), e.Text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // The lent context goes back to GDI+ without our font in it.
    if (old) ::SelectObject(dc.get(), old);
}

void DrawGdiplusCaption(const platform::Graphics& g, const core::TGPImgRec& e, int f) {
    platform::SetTextRenderingHint(g, platform::kTextRenderingClearTypeGridFit);
    std::wstring text = platform::AnsiToWide(e.Text.c_str());
    platform::DrawString(g, text.c_str(), e.Font, e.TextRect, e.TextFormat,
                         e.TextBrushes[size_t(f)]);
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
