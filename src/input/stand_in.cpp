#include "input/stand_in.h"

#include <algorithm>

namespace input {
namespace {

// Enough for any dialog; a window tree deeper or larger than this is not
// walked further, so the time a walk takes stays bounded.
constexpr int kMaxDepth = 32;
constexpr int kMaxWindows = 4096;

bool HasEmptyRegion(HWND wnd) noexcept {
    RECT box;
    // ERROR when the window has no region at all, NULLREGION for an empty one.
    return ::GetWindowRgnBox(wnd, &box) == NULLREGION;
}

// The window's rectangle in the client coordinates of `top`.
RECT RectIn(HWND top, HWND wnd) noexcept {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
    // A mirrored (right-to-left) parent swaps the horizontal edges.
    if (r.left > r.right) std::swap(r.left, r.right);
    return r;
}

// The topmost layer that takes a stand-in and lies on `r`, or kNoIndex.
int32_t TopmostOn(const core::TSkinor& ui, const RECT& r) noexcept {
    for (size_t i = ui.Layers.size(); i-- > 0;) {
        const core::TGPImgRec& e = ui.Layers[i];
        if (!TakesStandIn(e)) continue;
        RECT er = core::ElementRect(e);
        if (::EqualRect(&er, &r)) return int32_t(i);
    }
    return core::kNoIndex;
}

struct Walk {
    const core::TSkinor& ui;
    std::vector<StandIn>& found;
    int visited = 0;

    void Children(HWND parent, bool hidden, int depth) {
        if (depth > kMaxDepth) return;
        for (HWND c = ::GetWindow(parent, GW_CHILD); c && visited < kMaxWindows;
             c = ::GetWindow(c, GW_HWNDNEXT)) {
            ++visited;
            const bool h = hidden || HasEmptyRegion(c);
            if (h) Consider(c);
            Children(c, h, depth + 1);
        }
    }

    void Consider(HWND c) {
        const int32_t index = TopmostOn(ui, RectIn(ui.Wnd, c));
        if (index == core::kNoIndex) return;
        for (const StandIn& s : found)
            if (s.Index == index) return;
        found.push_back(StandIn{index, c});
    }
};

}  // namespace

bool TakesStandIn(const core::TGPImgRec& e) noexcept {
    return e.Visible && (e.Kind == core::ikButton || e.Kind == core::ikCheckBox ||
                         e.Kind == core::ikRadio || e.Kind == core::ikArea);
}

std::vector<StandIn> FindStandIns(const core::TSkinor& ui) {
    std::vector<StandIn> found;
    if (ui.Layers.empty()) return found;
    Walk{ui, found}.Children(ui.Wnd, false, 0);
    std::sort(found.begin(), found.end(),
              [](const StandIn& a, const StandIn& b) { return a.Index > b.Index; });
    return found;
}

HWND StandInOf(const core::TSkinor& ui, int32_t index) {
    for (const StandIn& s : FindStandIns(ui))
        if (s.Index == index) return s.Wnd;
    return nullptr;
}

int32_t LayerStoodInBy(const core::TSkinor& ui, HWND wnd) noexcept {
    if (!wnd || ui.Layers.empty() || !::IsChild(ui.Wnd, wnd)) return core::kNoIndex;
    bool hidden = false;
    int depth = 0;
    for (HWND w = wnd; w && w != ui.Wnd && depth <= kMaxDepth; w = ::GetParent(w), ++depth)
        if (HasEmptyRegion(w)) {
            hidden = true;
            break;
        }
    if (!hidden) return core::kNoIndex;
    return TopmostOn(ui, RectIn(ui.Wnd, wnd));
}

}  // namespace input
