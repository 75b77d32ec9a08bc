// SetImgText: the caption's text, rectangle, alignment, fonts and colours.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/edit.h"
#include "core/registry.h"
#include "core/script_string.h"
#include "layers/layers.h"
#include "platform/diagnostics.h"
#include "render/frame.h"
#include "render/geometry.h"
#include "render/text_draw.h"

namespace layers {
namespace {

// The longest caption kept, in UTF-16 units: more than a 4K screen shows of
// any text it can still be read in. It bounds the memory a caption holds and
// the one layout no rectangle limits (a line with no width limit, which Wine
// lays out and rasterises whole: 0.6 s for 65,536 characters).
constexpr size_t kMaxCaptionLength = 65536;

// Cuts a longer caption at the bound, never between the two halves of a
// surrogate pair.
void BoundCaption(std::wstring& text, int32_t index) {
    if (text.size() <= kMaxCaptionLength) return;
    size_t keep = kMaxCaptionLength;
    if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    platform::Diagnose("the caption of element %d is %u characters long; only its first %u are kept",
                       int(index), unsigned(std::min<size_t>(text.size(), UINT32_MAX)), unsigned(keep));
    text.resize(keep);
}

// The largest font size a caption is drawn at, in points: a letter of it
// (2731 pixels at 96 dpi) is taller than a 4K screen. Under Wine a GDI
// caption's first frame takes 0.5 s at 5000 points and 1.2 s at 20000, the
// glyphs rasterised whole however little of them shows.
constexpr float kMaxFontSize = 2048.0f;

// A size beyond the largest (infinities included) is drawn at the largest,
// with its sign; NaN stays NaN, which makes GDI's default height.
float BoundedFontSize(float fontSize, bool shows) noexcept {
    if (!(std::fabs(fontSize) > kMaxFontSize)) return fontSize;
    if (shows) {
        char size[24];
        const char* shown = std::isinf(fontSize) ? "infinite" : platform::TwoDecimals(fontSize, size);
        platform::Diagnose("font size %s is beyond the largest a caption is drawn at; it is drawn "
                           "at %s%d points",
                           shown[0] == '?' ? "of a billion points or more" : shown,
                           fontSize < 0 ? "-" : "", int(kMaxFontSize));
    }
    return std::copysign(kMaxFontSize, fontSize);
}

int32_t GdiFontHeight(float fontSize) noexcept {
    const int dpi = platform::ScreenDpiY();
    // Negated in 64 bits: MulDiv can return INT32_MIN for a huge negative size.
    int64_t height = -int64_t(::MulDiv(render::RoundHalfEven(fontSize), dpi, 72));
    return int32_t(height > INT32_MAX ? INT32_MAX : height);
}

// GDI falls back to a substitute face for a family it does not have; GDI+
// makes no font at all and would draw no caption. It gets the system's generic
// sans-serif family instead.
void MakeGdiplusFont(core::TGPImgRec& e, const char* fontName, const std::wstring& face,
                     float fontSize, int32_t style) {
    platform::FontFamily family = platform::CreateFontFamily(face.c_str());
    const bool installed = bool(family);
    if (installed) e.Font = platform::CreateGpFont(family, fontSize, style, platform::kUnitPoint);
    if (e.Font) return;
    platform::FontFamily generic = platform::GenericSansSerifFamily();
    e.Font = platform::CreateGpFont(generic, fontSize, style, platform::kUnitPoint);
    // Only a caption that shows is worth a line; a GDI caption has its own font.
    if (e.Text.empty() || (e.GdiText && installed)) return;
    char instead[LF_FACESIZE + 48] = "the caption is not drawn";
    if (e.GdiText)
        ::lstrcpyA(instead, "GDI draws the caption in a substitute face");
    else if (e.Font)
        ::wsprintfA(instead, "the caption is drawn in \"%ls\" instead",
                    platform::FamilyName(generic).c_str());
    char size[24];
    if (installed)
        platform::Diagnose("GDI+ makes no font of \"%s\" at %s points with style %d; %s",
                           core::ShownString(fontName), platform::TwoDecimals(fontSize, size),
                           int(style), instead);
    else
        platform::Diagnose("font family \"%s\" is not installed; %s", core::ShownString(fontName),
                           instead);
}

// The hint bit: Text is the element's tooltip; nothing else of the call is
// read, and nothing shows until the pointer rests on the element.
bool SetHint(core::TSkinor& ui, int32_t index, const char* text) {
    std::optional<std::wstring> hint = core::RequireString(text, "Text");
    if (!hint) return false;
    BoundCaption(*hint, index);
    core::Edit e(ui, index, core::kEvents);
    e->Hint = std::move(*hint);
    return true;
}

}  // namespace

bool SetImgText(HWND wnd, int32_t index, const char* text, int32_t textLeft, int32_t textTop,
                int32_t textWidth, int32_t textHeight, int32_t hAlign, int32_t vAlign,
                const char* fontName, float fontSize, int32_t style, const core::TCaptionColor* colors,
                bool gdiText) {
    core::TSkinor* ui = core::RequireUI(wnd);
    if (!ui) return false;
    if (!core::RequireElement(*ui, index)) return false;
    // Without a colour block there is nothing to draw the caption with; a
    // hint is refused without one too, as every call of this export.
    if (!colors) {
        platform::Diagnose("Colors is nil; the call is refused");
        return false;
    }
    if (style & core::kStyleHint) return SetHint(*ui, index, text);
    // Decoded first, so that nothing below can fail halfway; malformed UTF-8
    // refuses the call with nothing changed.
    std::optional<std::wstring> caption = core::RequireString(text, "Text");
    if (!caption) return false;
    std::optional<std::wstring> face = core::RequireString(fontName, "FontName");
    if (!face) return false;

    BoundCaption(*caption, index);
    fontSize = BoundedFontSize(fontSize, !caption->empty());
    {
        core::Edit e(*ui, index, core::kCaption);
        e->Font.reset();
        e->TextFormat.reset();
        e->GdiFont.reset();
        e->GdiFont = platform::CreateGdiFont(GdiFontHeight(fontSize),
                                             (style & core::kStyleBold) ? FW_BOLD : FW_NORMAL,
                                             style & core::kStyleItalic, style & core::kStyleUnderline,
                                             style & core::kStyleStrikeout, face->c_str());
        e->GdiText = gdiText;
        e->Text = std::move(*caption);
        // GDI+'s FontStyle is the first four bits; the fitting bits are ours.
        MakeGdiplusFont(*e, fontName, *face, fontSize, style & core::kStyleFontBits);
        for (size_t i = 0; i < e->TextBrushes.size(); ++i) {
            e->TextBrushes[i].reset();
            COLORREF c = core::ResolveColor(colors[i].Color);
            e->TextBrushes[i] = platform::CreateBrush(core::ColorRefToArgb(c, colors[i].Alpha));
        }
        e->TextRect = {float(textLeft), float(textTop), float(textWidth), float(textHeight)};
        e->TextFit = uint8_t(style & core::kStyleFitBits);
        e->FittedText.clear();
        // A fitting caption keeps to its own lines: wrapped, a translation
        // too long for a button became lines taller than the button.
        e->TextFormat = platform::CreateStringFormat(e->TextFit ? platform::kStringFormatNoWrap : 0, 0);
        platform::SetStringAlignment(e->TextFormat, hAlign, vAlign);
        // Measured once here, not at every render of a frame.
        render::CaptionFit fit = render::FitCaption(*e, fontSize);
        if (fit.font) e->Font = std::move(fit.font);
        if (fit.gdiFont) e->GdiFont = std::move(fit.gdiFont);
        e->FittedText = std::move(fit.shown);
        if (!e->Text.empty() && e->Width > 0 && e->Height > 0 && textWidth > 0 && textHeight > 0 &&
            (textLeft >= e->Width || textTop >= e->Height || int64_t(textLeft) + textWidth <= 0 ||
             int64_t(textTop) + textHeight <= 0))
            platform::Diagnose("caption rectangle (%d, %d, %d x %d) lies wholly outside element %d "
                               "(%d x %d); the caption does not show",
                               int(textLeft), int(textTop), int(textWidth), int(textHeight), int(index),
                               int(e->Width), int(e->Height));
    }
    render::RenderLayer(*ui, index);
    return true;
}

}  // namespace layers
