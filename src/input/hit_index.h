// Finding the topmost visible layer under a point.
#pragma once

#include "core/records.h"

namespace input {

struct HitRectInput {
    uint8_t SizeMode, Kind;
    int32_t HitMargin, Left, Top, Width, Height;
    unsigned PicWidth, PicHeight;
};

// The layer's drawn rectangle shrunk by its margin, in client coordinates;
// plain arithmetic so it can be checked against tables of cases.
RECT HitRectangle(const HitRectInput& in) noexcept;

// Index of the topmost visible layer that claims the point, or -1.
int32_t HitTest(core::TSkinor& ui, POINT pt) noexcept;

}  // namespace input
