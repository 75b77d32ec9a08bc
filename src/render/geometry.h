// The frame rule and the size rule as plain arithmetic, free of Windows, so
// they can be checked against tables of cases.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/kinds.h"

namespace render {

// State + 4 x Checked: chooses the strip frame, the crop piece and the caption brush.
constexpr int FrameIndex(uint8_t state, bool checked) noexcept {
    return int(state) + (checked ? 4 : 0);
}

struct Size {
    int32_t Width;
    int32_t Height;
};

// A real number rounded up to the next whole number when it has a fractional
// part, saturated to the Integer range.
int32_t CeilToInt(double v) noexcept;

// Drawn size of a layer: the arguments in stretch and crop mode, otherwise the
// picture's width and one frame's height.
Size SizeRule(uint8_t sizeMode, uint8_t kind, int32_t width, int32_t height, unsigned picWidth,
              unsigned picHeight) noexcept;

struct SourceRect {
    double X, Y, Width, Height;
};

// The piece of the picture an element shows for frame index f; nothing rounded.
SourceRect FrameSource(uint8_t sizeMode, uint8_t kind, int32_t srcLeft, int32_t srcTop,
                       int32_t width, int32_t height, int f, unsigned picWidth,
                       unsigned picHeight) noexcept;

// Rounds to the nearest whole number, halves to the even neighbour.
int32_t RoundHalfEven(double v) noexcept;

}  // namespace render
