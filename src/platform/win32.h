// Owners and thin helpers over the Win32 calls the skin relies on: GDI fonts,
// the screen device context, invalidation and the floating-point environment.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiplus.h"

namespace platform {

void DeleteGdiFont(HFONT f) noexcept;
using GdiFont = Unique<HFONT, &DeleteGdiFont>;

// CreateFontA with the library's fixed defaults; counted as a live object.
GdiFont CreateGdiFont(int height, int weight, bool italic, bool underline, bool strikeOut,
                      const char* face) noexcept;

// Draws `text` with DrawTextA in white on black into a private width x height
// 32bpp DIB and returns its pixels, rows from the top, each 0x00RRGGBB: the
// brightness of a pixel is how much of it the text covers, 0 where GDI left
// it alone. `r` is in the DIB's coordinates. Empty when the DIB cannot be
// made. The DIB is GDI's alone, so the result does not depend on how a GDI+
// surface carries GDI output back into its bitmap.
std::vector<uint32_t> DrawTextMask(int width, int height, HFONT font, const char* text, RECT r,
                                   UINT format) noexcept;

// The screen's device context for the lifetime of the lease.
class ScreenDC {
public:
    ScreenDC() noexcept : dc_(::GetDC(nullptr)) {}
    ~ScreenDC() {
        if (dc_) ::ReleaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const noexcept { return dc_; }

private:
    HDC dc_;
};

// A zero-terminated string in the system ANSI code page as UTF-16; nil gives
// an empty string.
std::wstring AnsiToWide(const char* s);

// Marks a rectangle of the client area (or all of it for nullptr) for repainting
// with WM_ERASEBKGND; nothing paints at once.
void Invalidate(HWND wnd, const RECT* rect) noexcept;

// Runs the library's own work with every x87 and SSE floating-point exception
// masked, and gives the caller's control words back on the way out. Hosts
// built with Delphi run with invalid-operation, zero-divide and overflow
// unmasked (x87 0x1332, MXCSR 0x1900), so a NaN inside GDI+ would otherwise
// raise in the host.
class FpuShield {
public:
    FpuShield() noexcept;
    ~FpuShield();
    FpuShield(const FpuShield&) = delete;
    FpuShield& operator=(const FpuShield&) = delete;

    // Runs host code (a script callback, the window's own procedure) with the
    // host's control words, then masks again.
    template <typename F>
    auto CallHost(F&& f) {
        struct Remask {
            FpuShield* s;
            ~Remask() { s->Mask(); }
        } remask{this};
        Restore();
        return f();
    }

private:
    void Mask() noexcept;
    void Restore() noexcept;
    uint16_t x87_ = 0;
    uint32_t mxcsr_ = 0;
};

}  // namespace platform
