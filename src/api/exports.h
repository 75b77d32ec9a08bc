// The sixteen stdcall exports. Byte and Boolean arguments arrive in 4-byte
// slots whose upper bytes are undefined, hence uint8_t, never BOOL.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/records.h"

extern "C" {
uint8_t __stdcall ApplyChanges(HWND wnd);
uint8_t __stdcall SetImgBounds(HWND wnd, int32_t index, int32_t left, int32_t top, int32_t width,
                               int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                               uint8_t sizeMode, uint8_t kind);
uint8_t __stdcall SetImgAlpha(HWND wnd, int32_t index, float alpha);
uint8_t __stdcall SetImgPosition(HWND wnd, int32_t index, int32_t left, int32_t top);
uint8_t __stdcall SetImgChecked(HWND wnd, int32_t index, uint8_t checked);
uint8_t __stdcall GetImgChecked(HWND wnd, int32_t index);
uint8_t __stdcall SetImgEnabled(HWND wnd, int32_t index, uint8_t enabled);
uint8_t __stdcall SetImgVisible(HWND wnd, int32_t index, uint8_t visible);
uint8_t __stdcall SetImgEvents(HWND wnd, int32_t index, core::ClickProc callback);
uint8_t __stdcall SetImgText(HWND wnd, int32_t index, const char* text, int32_t textLeft,
                             int32_t textTop, int32_t textWidth, int32_t textHeight,
                             int32_t hAlign, int32_t vAlign, const char* fontName, float fontSize,
                             int32_t style, const core::TCaptionColor* colors, uint8_t gdiText);
int32_t __stdcall AddImgToLayers(HWND wnd, const char* fileName, int32_t left, int32_t top,
                                 int32_t width, int32_t height, int32_t srcLeft, int32_t srcTop,
                                 int32_t hitMargin, uint8_t sizeMode, uint8_t kind,
                                 uint8_t visible, uint8_t enabled, float alpha, HCURSOR cursor);
uint8_t __stdcall SetBGImage(HWND wnd, const char* fileName, int32_t left, int32_t top,
                             int32_t width, int32_t height, uint8_t sizeMode, uint8_t visible,
                             float alpha, HCURSOR cursor);
uint8_t __stdcall SetSkinorEvents(HWND wnd, core::ShowProc callback);
uint8_t __stdcall UninitSkinor();
uint8_t __stdcall DetachSkinor(HWND wnd);
uint8_t __stdcall AttachSkinor(HWND wnd, uint8_t draggable, core::TColor color);
}
