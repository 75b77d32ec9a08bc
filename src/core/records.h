// The skin's records: one TGPImgRec per drawable element, one TSkinor per
// attached window, with the enumerations, the index convention and colours.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"

namespace core {

using TColor = int32_t;
using ClickProc = void(__stdcall*)(HWND wnd, int32_t index);
using ShowProc = void(__stdcall*)(HWND wnd);

// One caption colour entry as the script passes it (TColor, alpha, 3 fill bytes): 8 bytes.
#pragma pack(push, 1)
struct TCaptionColor {
    int32_t Color;
    uint8_t Alpha;
    uint8_t Fill[3];
};
#pragma pack(pop)
static_assert(sizeof(TCaptionColor) == 8);

struct TGPImgRec {
    // nullopt is "no picture"; a present but empty owner is a picture that
    // failed to load, which renders as a transparent frame of its size.
    std::optional<platform::Bitmap> SourceImage;
    platform::Bitmap FrameBitmap;
    platform::FrameCache FrameCache;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t SrcLeft = 0;
    int32_t SrcTop = 0;
    int32_t HitMargin = 0;
    uint8_t SizeMode = smNatural;
    uint8_t Kind = ikImage;
    bool Visible = false;
    bool Enabled = false;
    uint8_t State = isNormal;
    bool Checked = false;
    HCURSOR Cursor = nullptr;
    platform::ImageAttributes Attributes;
    // The caption as UTF-16, decoded once from the script's ANSI or UTF-8
    // bytes when it is set.
    std::wstring Text;
    platform::Font Font;
    bool GdiText = false;
    platform::GdiFont GdiFont;
    std::array<platform::SolidBrush, 8> TextBrushes;
    platform::RectF TextRect;
    platform::StringFormat TextFormat;
    ClickProc OnClick = nullptr;
};

struct TSkinor {
    HWND Wnd = nullptr;
    TSkinor* Prev = nullptr;
    TSkinor* Next = nullptr;
    // The back buffer's pixels; BackBuffer is a GDI+ bitmap over them, listed
    // after them so that it goes first.
    platform::DibSection BackPixels;
    // RebuildBackBuffer has run, even when no pixels could be had for the
    // window's size; ApplyChanges has composed the buffer since.
    bool BackBufferMade = false;
    bool BackComposed = false;
    platform::Bitmap BackBuffer;
    int32_t BufWidth = 0;
    int32_t BufHeight = 0;
    TGPImgRec Background;
    COLORREF BackColor = 0;
    std::vector<TGPImgRec> Layers;
    WNDPROC OldWndProc = nullptr;
    int32_t OrigWidth = 0;
    int32_t OrigHeight = 0;
    int32_t OrigStyle = 0;
    int32_t OrigExStyle = 0;
    int32_t HoverIndex = kNoIndex;
    int32_t PressIndex = kNoIndex;
    bool Draggable = false;
    bool Dragging = false;
    RECT DragWindowRect{};
    POINT DragCursor{};
    ShowProc OnShow = nullptr;
    // Distinguishes this record from a later one that reuses its address, so
    // the window procedure can tell whether a callback released it.
    uint32_t Serial = 0;
};

// The element an index names (-1 the background), or nullptr outside the
// index convention.
TGPImgRec* Element(TSkinor& ui, int32_t index) noexcept;
// A layer (index 0 and up), or nullptr.
TGPImgRec* Layer(TSkinor& ui, int32_t index) noexcept;
// Element and Layer for an index the script passed: nullptr outside the index
// convention also writes a diagnostic, the call being refused.
TGPImgRec* RequireElement(TSkinor& ui, int32_t index) noexcept;
TGPImgRec* RequireLayer(TSkinor& ui, int32_t index) noexcept;

// The element's rectangle in client coordinates, right and bottom exclusive.
RECT ElementRect(const TGPImgRec& e) noexcept;

COLORREF ResolveColor(TColor color) noexcept;
constexpr uint32_t ColorRefToArgb(COLORREF c, uint8_t alpha) noexcept {
    return uint32_t(alpha) << 24 | (c & 0xFF) << 16 | ((c >> 8) & 0xFF) << 8 | ((c >> 16) & 0xFF);
}

// Releases an element's objects in the order detaching and teardown use:
// SourceImage, FrameCache, FrameBitmap, Font, TextBrushes 0 to 7, TextFormat,
// Attributes. The GDI font is released by the caller, whose place for it differs.
void ReleaseGdiplusObjects(TGPImgRec& e) noexcept;
// Releases every object of a record: each layer from the last to the first,
// then the background, each with its GDI font last, then the back buffer.
// Callback addresses stay the script's.
void ReleaseRecordObjects(TSkinor& ui) noexcept;

}  // namespace core
