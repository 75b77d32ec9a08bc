// The element kinds, size modes and pointer states as the script passes them,
// the index convention, and the questions the layers, rendering and hit
// testing ask of a kind. Plain numbers, free of Windows, so geometry can be
// checked against tables of cases.
#pragma once

#include <cstdint>

namespace core {

enum SizeModeValue : uint8_t { smNatural = 0, smStretch = 1, smCrop = 2 };
enum KindValue : uint8_t { ikImage = 0, ikButton = 1, ikCheckBox = 2, ikArea = 3, ikRadio = 4 };
enum StateValue : uint8_t { isNormal = 0, isHover = 1, isPressed = 2, isDisabled = 3 };

// SetImgText's Style bits. The first four are GDI+'s FontStyle and GDI's
// weight, italic, underline and strikeout; the fitting bits keep a caption
// on its lines (no wrapping) and make it fit its rectangle: a line wider than
// the rectangle ends in an ellipsis, the font shrinks until the caption fits.
// Higher bits mean nothing.
constexpr int32_t kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4, kStyleStrikeout = 8;
constexpr int32_t kStyleFontBits = 15;
constexpr int32_t kStyleEllipsis = 16, kStyleShrink = 32;
constexpr int32_t kStyleFitBits = kStyleEllipsis | kStyleShrink;
// SetImgText with this bit sets the element's hint (its tooltip) to Text and
// leaves its caption alone.
constexpr int32_t kStyleHint = 64;

// Index convention.
constexpr int32_t kBackgroundIndex = -1;
constexpr int32_t kNoIndex = -2;

// Push buttons, check boxes and radio buttons show a vertical strip of state
// frames; pictures and hot areas show their whole picture.
constexpr bool IsStrip(uint8_t kind) noexcept {
    return kind == ikButton || kind == ikCheckBox || kind == ikRadio;
}

// Frames in a picture strip: 4 for push buttons, 8 (a checked set) for check
// boxes and radio buttons, 1 for every other kind.
constexpr int FrameCount(uint8_t kind) noexcept {
    return kind == ikButton ? 4 : IsStrip(kind) ? 8 : 1;
}

// Buttons, check boxes, hot areas and radio buttons take the pointer over
// their whole hit rectangle; other kinds only where their frame has alpha.
constexpr bool TakesPointer(uint8_t kind) noexcept {
    return kind >= ikButton && kind <= ikRadio;
}

// Sizes given by the script: stretch and crop; the natural mode takes the
// picture's own.
constexpr bool HasGivenSize(uint8_t sizeMode) noexcept {
    return sizeMode == smStretch || sizeMode == smCrop;
}

}  // namespace core
