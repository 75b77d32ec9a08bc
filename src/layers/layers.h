// The layer functions behind the exports: creation and geometry, property
// setters and captions. Each looks its window up first and returns the
// export's failure value for an unknown window or index.
#pragma once

#include "core/records.h"

namespace layers {

platform::ImageAttributes MakeAlphaAttributes(float alpha);

bool SetBGImage(HWND wnd, const char* fileName, int32_t left, int32_t top, int32_t width,
                int32_t height, uint8_t sizeMode, bool visible, float alpha, HCURSOR cursor);
int32_t AddImgToLayers(HWND wnd, const char* fileName, int32_t left, int32_t top, int32_t width,
                       int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                       uint8_t sizeMode, uint8_t kind, bool visible, bool enabled, float alpha,
                       HCURSOR cursor);
bool SetImgBounds(HWND wnd, int32_t index, int32_t left, int32_t top, int32_t width,
                  int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                  uint8_t sizeMode, uint8_t kind);

bool SetImgVisible(HWND wnd, int32_t index, bool visible);
bool GetImgChecked(HWND wnd, int32_t index);
bool SetImgChecked(HWND wnd, int32_t index, bool checked);
bool SetImgPosition(HWND wnd, int32_t index, int32_t left, int32_t top);
bool SetImgEnabled(HWND wnd, int32_t index, bool enabled);
bool SetImgAlpha(HWND wnd, int32_t index, float alpha);
bool SetImgEvents(HWND wnd, int32_t index, core::ClickProc callback);
bool SetSkinorEvents(HWND wnd, core::ShowProc callback);


bool SetImgText(HWND wnd, int32_t index, const char* text, int32_t textLeft, int32_t textTop,
                int32_t textWidth, int32_t textHeight, int32_t hAlign, int32_t vAlign,
                const char* fontName, float fontSize, int32_t style, const core::TCaptionColor* colors,
                bool gdiText);

}  // namespace layers
