// The whole window object: the model, rendering's canvas, and this room's
// pointer state and hit index. Made at attach and released by Retire, the one
// pair that begins and ends a record's life.
#pragma once

#include <string>
#include <vector>

#include "render/canvas.h"

namespace input {

// The hit index: every layer's hit rectangle in one array, with the stamps
// it was made from.
struct HitEntry {
    RECT Rect;
    uint32_t Stamp;  // the layer's HitStamp when Rect was computed
    bool Visible;
};
struct HitIndex {
    std::vector<HitEntry> Entries;
    uint32_t Generation = 0;  // the window's HitGeneration it was made for
    bool Made = false;
    // The visible entries' rectangles filed over the back buffer's area, so
    // that a hit test looks only at the layers filed under the point; the
    // numbers one test found.
    render::RectIndex Grid;
    bool GridMade = false;
    std::vector<uint32_t> Under;
};

// The pointer state machine's state: the element the pointer hovers and the
// one it pressed (-2 none, -1 the background), and a window move.
struct Pointer {
    int32_t HoverIndex = core::kNoIndex;
    int32_t PressIndex = core::kNoIndex;
    bool Dragging = false;
    // A notification to look at the pointer again is queued.
    bool LookAgainPosted = false;
    RECT DragWindowRect{};
    POINT DragCursor{};
};

// The window's tooltip for hints, and the narrow copy of the text it was
// last given for an ANSI window.
struct Hints {
    platform::OwnWindow Tooltip;
    std::string Ansi;
};

class SkinnedWindow final : public render::PaintedWindow {
public:
    SkinnedWindow() = default;
    Pointer pointer;
    HitIndex hits;
    Hints hints;
};

inline SkinnedWindow& WindowOf(core::TSkinor& ui) noexcept {
    return static_cast<SkinnedWindow&>(ui);
}
inline Pointer& PointerOf(core::TSkinor& ui) noexcept { return WindowOf(ui).pointer; }

// Unlinks the record, runs `whileUnlinked` (host code may run there: it gets
// the host's control words), gives the window its procedure back, releases
// every object of the record (each layer from the last to the first, then the
// background; each element's picture, frames and look in that order; then
// the back buffer) and frees it. Callback addresses stay the script's.
namespace retirement {
void Unregister(core::TSkinor* ui) noexcept;
void RestoreAndRelease(core::TSkinor* ui) noexcept;
}  // namespace retirement

template <typename F>
void Retire(core::TSkinor* ui, F&& whileUnlinked) noexcept {
    retirement::Unregister(ui);
    whileUnlinked();
    retirement::RestoreAndRelease(ui);
}
inline void Retire(core::TSkinor* ui) noexcept {
    Retire(ui, [] {});
}

}  // namespace input
