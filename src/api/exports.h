// The sixteen stdcall exports. Byte and Boolean arguments arrive in 4-byte
// slots whose upper bytes are undefined, hence uint8_t, never BOOL; Single
// arguments arrive as their bits.
#pragma once

#include <windows.h>

#include <bit>
#include <cstdint>
#include <type_traits>

#include "core/records.h"

namespace api {

// A Single argument as the four bytes of its slot. Declared float, the
// argument is copied through the x87 stack on entry, before the boundary masks
// floating-point exceptions: a signalling NaN then raises invalid operation
// in a host that unmasks it (x87 0x1372). An export reads the bits as a float
// only inside its guarded body. C++ callers pass a float as before.
class Single {
public:
    constexpr Single(float value) noexcept : bits_(std::bit_cast<uint32_t>(value)) {}
    // Never through a float: loading a signalling NaN on the x87 quiets it.
    static constexpr Single FromBits(uint32_t bits) noexcept { return Single(bits, 0); }
    constexpr uint32_t Bits() const noexcept { return bits_; }
    // The float, a signalling NaN made quiet while it is still bits, so that
    // no later load of it raises, under whichever control words.
    constexpr float Value() const noexcept {
        constexpr uint32_t kExponent = 0x7F800000u, kQuiet = 0x00400000u, kFraction = 0x007FFFFFu;
        const bool nan = (bits_ & kExponent) == kExponent && (bits_ & kFraction) != 0;
        return std::bit_cast<float>(nan ? bits_ | kQuiet : bits_);
    }

private:
    constexpr Single(uint32_t bits, int) noexcept : bits_(bits) {}
    uint32_t bits_;
};
static_assert(sizeof(Single) == 4 && std::is_trivially_copyable_v<Single>,
              "a Single takes one 4-byte stack slot, as a float does");

}  // namespace api

extern "C" {
uint8_t __stdcall ApplyChanges(HWND wnd);
uint8_t __stdcall SetImgBounds(HWND wnd, int32_t index, int32_t left, int32_t top, int32_t width,
                               int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                               uint8_t sizeMode, uint8_t kind);
uint8_t __stdcall SetImgAlpha(HWND wnd, int32_t index, api::Single alpha);
uint8_t __stdcall SetImgPosition(HWND wnd, int32_t index, int32_t left, int32_t top);
uint8_t __stdcall SetImgChecked(HWND wnd, int32_t index, uint8_t checked);
uint8_t __stdcall GetImgChecked(HWND wnd, int32_t index);
uint8_t __stdcall SetImgEnabled(HWND wnd, int32_t index, uint8_t enabled);
uint8_t __stdcall SetImgVisible(HWND wnd, int32_t index, uint8_t visible);
uint8_t __stdcall SetImgEvents(HWND wnd, int32_t index, core::ClickProc callback);
uint8_t __stdcall SetImgText(HWND wnd, int32_t index, const char* text, int32_t textLeft,
                             int32_t textTop, int32_t textWidth, int32_t textHeight,
                             int32_t hAlign, int32_t vAlign, const char* fontName,
                             api::Single fontSize, int32_t style, const core::TCaptionColor* colors,
                             uint8_t gdiText);
int32_t __stdcall AddImgToLayers(HWND wnd, const char* fileName, int32_t left, int32_t top,
                                 int32_t width, int32_t height, int32_t srcLeft, int32_t srcTop,
                                 int32_t hitMargin, uint8_t sizeMode, uint8_t kind,
                                 uint8_t visible, uint8_t enabled, api::Single alpha,
                                 HCURSOR cursor);
uint8_t __stdcall SetBGImage(HWND wnd, const char* fileName, int32_t left, int32_t top,
                             int32_t width, int32_t height, uint8_t sizeMode, uint8_t visible,
                             api::Single alpha, HCURSOR cursor);
uint8_t __stdcall SetSkinorEvents(HWND wnd, core::ShowProc callback);
uint8_t __stdcall UninitSkinor();
uint8_t __stdcall DetachSkinor(HWND wnd);
uint8_t __stdcall AttachSkinor(HWND wnd, uint8_t draggable, core::TColor color);
}
