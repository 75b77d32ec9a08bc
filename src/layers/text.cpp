// SetImgText: the caption's text, rectangle, alignment, fonts and colours.
#include <string>

#include "core/registry.h"
#include "core/script_string.h"
#include "layers/layers.h"
#include "render/frame.h"
#include "render/geometry.h"

namespace layers {
namespace {

constexpr int kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8;

int32_t GdiFontHeight(float fontSize) noexcept {
    platform::ScreenDC screen;
    int dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    // Negated in 64 bits: MulDiv can return INT32_MIN for a huge negative size.
    int64_t height = -int64_t(::MulDiv(render::RoundHalfEven(fontSize), dpi, 72));
    return int32_t(height > INT32_MAX ? INT32_MAX : height);
}

}  // namespace

bool SetImgText(HWND wnd, int32_t index, const char* text, int32_t textLeft, int32_t textTop,
                int32_t textWidth, int32_t textHeight, int32_t hAlign, int32_t vAlign,
                const char* fontName, float fontSize, int32_t style, const core::TCaptionColor* colors,
                bool gdiText) {
    core::TSkinor* ui = core::FindUI(wnd);
    if (!ui) return false;
    core::TGPImgRec* e = core::Element(*ui, index);
    // Without a colour block there is nothing to draw the caption with.
    if (!e || !colors) return false;
    // Decoded first, so that nothing below can fail halfway; malformed UTF-8
    // refuses the call with nothing changed.
    std::optional<std::wstring> caption = core::ScriptString(text);
    std::optional<std::wstring> face = core::ScriptString(fontName);
    if (!caption || !face) return false;

    e->Font.reset();
    e->TextFormat.reset();
    e->GdiFont.reset();
    e->GdiFont = platform::CreateGdiFont(GdiFontHeight(fontSize), (style & kBold) ? FW_BOLD : FW_NORMAL,
                                         style & kItalic, style & kUnderline, style & kStrikeout,
                                         face->c_str());
    e->GdiText = gdiText;
    e->Text = std::move(*caption);
    {
        platform::FontFamily family = platform::CreateFontFamily(face->c_str());
        e->Font = platform::CreateGpFont(family, fontSize, style, platform::kUnitPoint);
    }
    for (size_t i = 0; i < e->TextBrushes.size(); ++i) {
        e->TextBrushes[i].reset();
        COLORREF c = core::ResolveColor(colors[i].Color);
        e->TextBrushes[i] = platform::CreateBrush(core::ColorRefToArgb(c, colors[i].Alpha));
    }
    e->TextRect = {float(textLeft), float(textTop), float(textWidth), float(textHeight)};
    e->TextFormat = platform::CreateStringFormat(0, 0);
    platform::SetStringAlignment(e->TextFormat, hAlign, vAlign);
    render::RenderLayer(*ui, index);
    return true;
}

}  // namespace layers
