// The focus frame: drawn over the element whose keyboard stand-in holds the
// focus, last, in the back buffer, while the window's UI state shows focus
// cues.
#pragma once

#include "core/records.h"

namespace render {

// Moves the frame to layer `index` (kNoIndex: none). The rectangles it
// leaves and comes to are composed again and repainted.
void SetFocusRing(core::TSkinor& ui, int32_t index) noexcept;
int32_t FocusRing(const core::TSkinor& ui) noexcept;
// Windows hides focus cues until the keyboard is used (UISF_HIDEFOCUS).
void SetFocusCuesHidden(core::TSkinor& ui, bool hidden) noexcept;

// The frame's width in pixels for a screen of `dpi`: two at 96, growing with
// the dpi, so it stays as visible at every scale.
int32_t FocusRingWidth(int32_t dpi) noexcept;
// Draws the frame inside `element` (a dark outer band of `width` pixels and
// a light inner band of half that, so it shows on light and dark pictures),
// touching only the pixels within `clip` and the opaque width x height
// buffer.
void DrawFocusRingIn(uint32_t* buffer, int32_t width, int32_t height, RECT element,
                     int32_t ringWidth, RECT clip) noexcept;
// Composition's last pass for `clip`: the frame, when one shows.
void DrawFocusRing(core::TSkinor& ui, RECT clip) noexcept;

}  // namespace render
