// Index convention, element rectangles, colours and the release order of an
// element's GDI+ objects.
#include "core/records.h"

#include "platform/diagnostics.h"

namespace core {

TGPImgRec* Element(TSkinor& ui, int32_t index) noexcept {
    if (index == kBackgroundIndex) return &ui.Background;
    return Layer(ui, index);
}

TGPImgRec* Layer(TSkinor& ui, int32_t index) noexcept {
    if (index < 0 || size_t(index) >= ui.Layers.size()) return nullptr;
    return &ui.Layers[size_t(index)];
}

namespace {

void ReportIndex(const TSkinor& ui, int32_t index, const char* what, bool background) noexcept {
    const unsigned wnd = unsigned(uintptr_t(ui.Wnd));
    const size_t n = ui.Layers.size();
    if (n == 0)
        platform::Diagnose("index %d names no %s of window 0x%X (it has %s)", int(index), what, wnd,
                           background ? "only the background, -1" : "no layers");
    else
        platform::Diagnose("index %d names no %s of window 0x%X (it has %s0 to %u)", int(index),
                           what, wnd, background ? "-1 and " : "layers ", unsigned(n - 1));
}

}  // namespace

TGPImgRec* RequireElement(TSkinor& ui, int32_t index) noexcept {
    TGPImgRec* e = Element(ui, index);
    if (!e) ReportIndex(ui, index, "element", true);
    return e;
}

TGPImgRec* RequireLayer(TSkinor& ui, int32_t index) noexcept {
    TGPImgRec* e = Layer(ui, index);
    if (!e) ReportIndex(ui, index, "layer", false);
    return e;
}

RECT ElementRect(const TGPImgRec& e) noexcept {
    // Wrapping sums: absurd sizes from a script must not be undefined behaviour.
    return RECT{e.Left, e.Top, LONG(uint32_t(e.Left) + uint32_t(e.Width)),
                LONG(uint32_t(e.Top) + uint32_t(e.Height))};
}

COLORREF ResolveColor(TColor color) noexcept {
    if (color < 0) return ::GetSysColor(int(uint32_t(color) & 0xFF));
    return COLORREF(color);
}

void ReleaseGdiplusObjects(TGPImgRec& e) noexcept {
    e.SourceImage.reset();
    e.FrameCache.reset();
    e.FrameBitmap.reset();
    DropKeptFrames(e);
    e.Font.reset();
    for (auto& brush : e.TextBrushes) brush.reset();
    e.TextFormat.reset();
    e.Attributes.reset();
}

void DropKeptFrames(TGPImgRec& e) noexcept {
    for (size_t i = 0; i < e.Kept.Caches.size(); ++i) {
        e.Kept.Caches[i].reset();
        e.Kept.Bitmaps[i].reset();
    }
    e.Kept.Current = -1;
}

void ReleaseRecordObjects(TSkinor& ui) noexcept {
    auto release = [](TGPImgRec& e) {
        ReleaseGdiplusObjects(e);
        e.GdiFont.reset();
    };
    for (size_t i = ui.Layers.size(); i-- > 0;) release(ui.Layers[i]);
    release(ui.Background);
    ui.BackBuffer.reset();
}

}  // namespace core
