// The index convention, element rectangles and colours.
#include "core/records.h"

#include "platform/diagnostics.h"

namespace core {

// Only -1 reaches the background; -2 and lower fall through to Layer, which refuses them. A
// layer's pointer holds only until the layer vector grows or shrinks.
const TGPImgRec* Element(const TSkinor& ui, int32_t index) noexcept {
    if (index == kBackgroundIndex) return &ui.Background;
    return Layer(ui, index);
}

const TGPImgRec* Layer(const TSkinor& ui, int32_t index) noexcept {
    if (index < 0 || size_t(index) >= ui.Layers.size()) return nullptr;
    return &ui.Layers[size_t(index)];
}

namespace {

// For index 5 with three layers, an element call reports "-1 and 0 to 2" and a layer call "layers
// 0 to 2". Having no layers is worded separately because n - 1 would wrap.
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

const TGPImgRec* RequireElement(const TSkinor& ui, int32_t index) noexcept {
    const TGPImgRec* e = Element(ui, index);
    if (!e) ReportIndex(ui, index, "element", true);
    return e;
}

const TGPImgRec* RequireLayer(const TSkinor& ui, int32_t index) noexcept {
    const TGPImgRec* e = Layer(ui, index);
    if (!e) ReportIndex(ui, index, "layer", false);
    return e;
}

// Left 10 and Width 5 give right 15. Left 2147483647 and Width 1 wrap to a negative right edge,
// which IsRectEmpty then treats as empty.
RECT ElementRect(const TGPImgRec& e) noexcept {
    // Wrapping sums: absurd sizes from a script must not be undefined behaviour.
    return RECT{e.Left, e.Top, LONG(uint32_t(e.Left) + uint32_t(e.Width)),
                LONG(uint32_t(e.Top) + uint32_t(e.Height))};
}

// A negative value carries a system colour index in its low byte: 0x8000000F asks GetSysColor for
// 15. Other values pass through as they are.
COLORREF ResolveColor(TColor color) noexcept {
    if (color < 0) return ::GetSysColor(int(uint32_t(color) & 0xFF));
    return COLORREF(color);
}

}  // namespace core
