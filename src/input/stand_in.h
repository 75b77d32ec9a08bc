// Keyboard stand-ins. A window of the host's inside the skinned window that
// lies exactly on an interactive layer (its window rectangle, in the skinned
// window's client coordinates, is the layer's rectangle) and never shows (an
// empty window region, its own or that of a container between it and the
// skinned window) stands in for the layer: the keyboard, mnemonics and
// screen readers reach the layer's choice through it, a click on the layer
// clicks it, and the layer shows its checked state and, while it holds the
// focus, the focus frame. Hit testing honours window regions, so the pointer
// passes through to the skinned window.
#pragma once

#include <vector>

#include "core/records.h"

namespace input {

// A visible push button, check box, radio button or hot area layer.
bool TakesStandIn(const core::TGPImgRec& e) noexcept;

struct StandIn {
    int32_t Index;
    HWND Wnd;
};
// Every layer that has a stand-in and its stand-in, topmost layer first, in
// one walk of the window's descendants (bounded in depth and count). A
// window stands in for the topmost layer on its rectangle; a layer has at
// most one stand-in.
std::vector<StandIn> FindStandIns(const core::TSkinor& ui);
HWND StandInOf(const core::TSkinor& ui, int32_t index);
// The layer `wnd` stands in for, or kNoIndex.
int32_t LayerStoodInBy(const core::TSkinor& ui, HWND wnd) noexcept;

}  // namespace input
