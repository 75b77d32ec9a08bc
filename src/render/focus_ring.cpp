/*
 * Tracks which layer carries the focus frame and paints that frame into the back buffer's pixels.
 * The layer index and the hidden flag live in the window's Canvas; the setters change them and
 * have the affected rectangle composed again, while DrawFocusRing reads them to decide whether to
 * paint. Painting goes from the element's rectangle through two nested bands to plain row fills,
 * each cut to the clip and the buffer.
 */
#include "render/focus_ring.h"

#include <algorithm>

#include "core/edit.h"
#include "render/canvas.h"

namespace render {
namespace {

constexpr uint32_t kOuter = 0xFF000000;  // opaque black
constexpr uint32_t kInner = 0xFFFFFFFF;  // opaque white

// Composition and repainting for the layer's rectangle, changing nothing of it.
void Touch(core::TSkinor& ui, int32_t index) noexcept {
    if (!core::Layer(ui, index)) return;
    core::Edit e(ui, index, core::kState);
}

// When the rectangles do not meet, IntersectRect leaves an empty one and the loop writes nothing,
// so callers may pass rectangles partly or wholly outside the buffer.
void FillIn(uint32_t* buffer, int32_t width, int32_t height, RECT r, RECT clip,
            uint32_t color) noexcept {
    RECT bounds{0, 0, width, height};
    ::IntersectRect(&r, &r, &clip);
    ::IntersectRect(&r, &r, &bounds);
    for (LONG y = r.top; y < r.bottom; ++y)
        std::fill(buffer + size_t(y) * size_t(width) + size_t(r.left),
                  buffer + size_t(y) * size_t(width) + size_t(r.right), color);
}

// The four sides of a band `w` pixels wide just inside `r`.
void Band(uint32_t* buffer, int32_t width, int32_t height, RECT r, int32_t w, RECT clip,
          uint32_t color) noexcept {
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0 || w <= 0) return;
    FillIn(buffer, width, height, RECT{r.left, r.top, r.right, r.top + w}, clip, color);
    FillIn(buffer, width, height, RECT{r.left, r.bottom - w, r.right, r.bottom}, clip, color);
    // The left and right sides start below the top strip and end above the bottom one, so the
    // corners are not filled twice.
    FillIn(buffer, width, height, RECT{r.left, r.top + w, r.left + w, r.bottom - w}, clip, color);
    FillIn(buffer, width, height, RECT{r.right - w, r.top + w, r.right, r.bottom - w}, clip,
           color);
}

}  // namespace

void SetFocusRing(core::TSkinor& ui, int32_t index) noexcept {
    Canvas& c = CanvasOf(ui);
    if (c.FocusRing == index) return;
    // While cues are hidden no frame shows at either place, so only the index is stored.
    if (!c.FocusCuesHidden) Touch(ui, c.FocusRing);
    c.FocusRing = index;
    if (!c.FocusCuesHidden) Touch(ui, index);
}

int32_t FocusRing(const core::TSkinor& ui) noexcept { return CanvasOf(ui).FocusRing; }

void SetFocusCuesHidden(core::TSkinor& ui, bool hidden) noexcept {
    Canvas& c = CanvasOf(ui);
    if (c.FocusCuesHidden == hidden) return;
    c.FocusCuesHidden = hidden;
    Touch(ui, c.FocusRing);
}

// Adding 48 before dividing by 96 rounds to the nearest pixel: 96 dpi gives 240 / 96 = 2, 144
// gives 336 / 96 = 3.
int32_t FocusRingWidth(int32_t dpi) noexcept {
    return std::max<int32_t>(2, (std::clamp<int32_t>(dpi, 1, 4800) * 2 + 48) / 96);
}

void DrawFocusRingIn(uint32_t* buffer, int32_t width, int32_t height, RECT element,
                     int32_t ringWidth, RECT clip) noexcept {
    if (!buffer || width <= 0 || height <= 0) return;
    // No band wider than a third of the element's smaller side: a small
    // element keeps its middle visible.
    const LONG side = std::min(element.right - element.left, element.bottom - element.top);
    if (side <= 0) return;
    // With a smaller side of 10 and a ring width of 4, outer becomes 3 and inner 1.
    const int32_t outer = std::clamp<int32_t>(ringWidth, 1, std::max<LONG>(1, side / 3));
    const int32_t inner = std::max<int32_t>(1, outer / 2);
    Band(buffer, width, height, element, outer, clip, kOuter);
    RECT in{element.left + outer, element.top + outer, element.right - outer,
            element.bottom - outer};
    // The light band is left out unless a middle remains: a side of 4 gives bands of 1 and 1, and
    // 4 > 4 fails.
    if (side > 2 * (outer + inner)) Band(buffer, width, height, in, inner, clip, kInner);
}

void DrawFocusRing(core::TSkinor& ui, RECT clip) noexcept {
    Canvas& c = CanvasOf(ui);
    if (c.FocusCuesHidden) return;
    const core::TGPImgRec* e = core::Layer(ui, c.FocusRing);
    if (!e || !e->Visible) return;
    DrawFocusRingIn(c.BackPixels.Bits(), c.BackPixels.Width(), c.BackPixels.Height(),
                    core::ElementRect(*e), FocusRingWidth(platform::ScreenDpiY()), clip);
}

}  // namespace render
