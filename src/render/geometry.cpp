// Size rule, frame source rectangles and rounding.
#include "render/geometry.h"

#include <limits>

namespace render {

// The limits are tested before the cast, because converting a double outside the int32_t range is
// undefined.
int32_t CeilToInt(double v) noexcept {
    if (std::isnan(v)) return 0;
    double c = std::ceil(v);
    if (c >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (c <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(c);
}

// Without a given size, a strip's height is divided among its frames and rounded up: 10 rows in 4
// frames give 2.5, so 3.
Size SizeRule(uint8_t sizeMode, uint8_t kind, int32_t width, int32_t height, unsigned picWidth,
              unsigned picHeight) noexcept {
    if (core::HasGivenSize(sizeMode)) return {width, height};
    double w = picWidth;
    double h = picHeight;
    if (core::IsStrip(kind)) h /= core::FrameCount(kind);
    return {CeilToInt(w), CeilToInt(h)};
}

SourceRect FrameSource(uint8_t sizeMode, uint8_t kind, int32_t srcLeft, int32_t srcTop,
                       int32_t width, int32_t height, int f, unsigned picWidth,
                       unsigned picHeight) noexcept {
    // Frames lie one element height apart below srcTop: srcTop 5, height 20 and f 2 start at 45.
    // Nothing here limits the rectangle to the picture.
    if (sizeMode == core::smCrop)
        return {double(srcLeft), double(srcTop) + double(f) * double(height), double(width),
                double(height)};
    if (core::IsStrip(kind)) {
        // The frame height stays fractional: 10 rows in 4 frames start frame 3 at 7.5.
        double fh = double(picHeight) / core::FrameCount(kind);
        return {0.0, f * fh, double(picWidth), fh};
    }
    return {0.0, 0.0, double(picWidth), double(picHeight)};
}

int32_t RoundHalfEven(double v) noexcept {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    // Not nearbyint: that follows the host's x87 rounding control.
    double fl = std::floor(v);
    double diff = v - fl;
    // An exact half moves up only from an odd floor: 2.5 gives 2, 3.5 gives 4, and -2.5 has floor
    // -3 and gives -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(fl, 2.0) != 0.0)) fl += 1.0;
    return int32_t(fl);
}

}  // namespace render
