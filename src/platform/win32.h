// Owners and thin helpers over the Win32 calls the skin relies on: GDI fonts,
// the back buffer's DIB section, the screen device context, invalidation and
// the floating-point environment.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdiplus.h"

namespace platform {

void DeleteGdiFont(HFONT f) noexcept;
using GdiFont = Unique<HFONT, &DeleteGdiFont>;

// CreateFontW with the library's fixed defaults; counted as a live object.
// CreateFontA would read the face in the ANSI code page; the caller has
// converted it already.
GdiFont CreateGdiFont(int height, int weight, bool italic, bool underline, bool strikeOut,
                      const wchar_t* face) noexcept;
// A font like `font` (face, weight, italic, underline, strikeout, character
// set) of another height; empty when `font` is nil or GDI refuses.
GdiFont CreateGdiFontLike(HFONT font, int height) noexcept;
// The height the font was made with (negative: of its characters, positive:
// of its cells); 0 for nil.
int LogicalHeight(HFONT font) noexcept;
// The size DrawTextW gives `text` in `font` with DT_CALCRECT added to
// `format`, on a memory device context of the screen, so that it is the
// extent DrawTextMask draws; {0, 0} when GDI fails.
SIZE MeasureDrawText(HFONT font, const wchar_t* text, UINT format) noexcept;

void DeleteMemoryDC(HDC dc) noexcept;
void DeleteGdiBitmap(HBITMAP b) noexcept;
// Counted as live objects.
using MemoryDC = Unique<HDC, &DeleteMemoryDC>;
using GdiBitmap = Unique<HBITMAP, &DeleteGdiBitmap>;

// An object selected into a device context: when the selection ends, the
// object it replaced goes back in, so the selected one can be deleted (GDI
// refuses to delete an object that is still selected).
class Selection {
public:
    Selection() = default;
    Selection(HDC dc, HGDIOBJ old) noexcept : dc_(dc), old_(old) {}
    Selection(Selection&& o) noexcept
        : dc_(std::exchange(o.dc_, nullptr)), old_(std::exchange(o.old_, nullptr)) {}
    Selection& operator=(Selection&& o) noexcept {
        if (this != &o) {
            reset();
            dc_ = std::exchange(o.dc_, nullptr);
            old_ = std::exchange(o.old_, nullptr);
        }
        return *this;
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { reset(); }
    void reset() noexcept {
        if (dc_ && old_) ::SelectObject(dc_, old_);
        dc_ = nullptr;
        old_ = nullptr;
    }
    explicit operator bool() const noexcept { return old_ != nullptr; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Selects `object` into `dc` for the lifetime of the result; an empty result
// when either is nil or the selection fails.
[[nodiscard]] Selection Select(HDC dc, HGDIOBJ object) noexcept;

// A plain value that moving leaves at T{}, so owners built of small owners can
// default their moves.
template <typename T>
class Moved {
public:
    Moved() = default;
    Moved(T v) noexcept : v_(v) {}
    Moved(Moved&& o) noexcept : v_(std::exchange(o.v_, T{})) {}
    Moved& operator=(Moved&& o) noexcept {
        v_ = std::exchange(o.v_, T{});
        return *this;
    }
    operator T() const noexcept { return v_; }

private:
    T v_{};
};

// A top-down 32-bit DIB section selected into a memory device context of its
// own: pixels that our code writes directly (0xAARRGGBB, rows from the top,
// no gaps) and that BitBlt paints. Counts as two live objects, the DIB
// section and its device context.
class DibSection {
public:
    DibSection() = default;
    DibSection(DibSection&&) noexcept = default;
    // The members go in declaration order: selection, context, bitmap.
    DibSection& operator=(DibSection&&) noexcept = default;
    ~DibSection() { reset(); }
    void reset() noexcept {
        selection_.reset();
        dc_.reset();
        dib_.reset();
        bits_ = nullptr;
        width_ = 0;
        height_ = 0;
    }
    explicit operator bool() const noexcept { return Bits() != nullptr; }
    uint32_t* Bits() const noexcept { return bits_; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    HDC DC() const noexcept { return dc_.get(); }
    // Copies every pixel to the device context with its top-left corner at the
    // logical point (0, 0); the context's clipping and origins apply.
    void PaintTo(HDC dc) const noexcept;

private:
    friend DibSection CreateDibSection(int width, int height) noexcept;
    // In release order.
    Selection selection_;
    MemoryDC dc_;
    GdiBitmap dib_;
    Moved<uint32_t*> bits_;
    Moved<int> width_, height_;
};

// A width x height DIB section, every pixel 0; empty for sizes of zero or
// less, of more than 2^31 bytes, or that GDI cannot allocate.
DibSection CreateDibSection(int width, int height) noexcept;

// Draws `text` with DrawTextW in white on black into a private width x height
// 32bpp DIB and returns its pixels, rows from the top, each 0x00RRGGBB: the
// brightness of a pixel is how much of it the text covers, 0 where GDI left
// it alone. `r` is in the DIB's coordinates. Empty when the DIB cannot be
// made. The DIB is GDI's alone, so the result does not depend on how a GDI+
// surface carries GDI output back into its bitmap.
std::vector<uint32_t> DrawTextMask(int width, int height, HFONT font, const wchar_t* text, RECT r,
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

// The screen's pixels per inch vertically (LOGPIXELSY of the screen's device
// context), read once: it is the system's DPI, which stays as it is while the
// process runs, and a screen device context is a round trip to the window
// manager.
int ScreenDpiY() noexcept;

// A zero-terminated string in the system ANSI code page as UTF-16; nil gives
// an empty string.
std::wstring AnsiToWide(const char* s);

// Marks a rectangle of the client area (or all of it for nullptr) for repainting
// with WM_ERASEBKGND; nothing paints at once. A window that is not visible
// (itself or an ancestor hidden) keeps no update region: the window manager
// ignores the request, and showing the window repaints it whole, so it is
// not asked (a skin is built while its wizard is still hidden, and each
// request is a round trip to the window manager).
void Invalidate(HWND wnd, const RECT* rect) noexcept;
// The same for the union of `count` rectangles, in one request: the window
// manager is asked once (each RedrawWindow is a round trip to it), for a
// region when there are several.
void InvalidateRects(HWND wnd, const RECT* rects, size_t count) noexcept;

// Window procedures replaced and called with the character set of the window:
// a Unicode window subclassed through the narrow functions becomes an ANSI
// window (IsWindowUnicode turns false) and every text that passes through its
// messages is converted to the ANSI code page and back, losing each letter
// outside it; the wide pair keeps it a Unicode window.
WNDPROC ReplaceWindowProc(HWND wnd, WNDPROC proc, bool unicode) noexcept;
LRESULT CallWindowProcFor(bool unicode, WNDPROC proc, HWND wnd, UINT msg, WPARAM wp,
                          LPARAM lp);

// Removes every posted `msg` for the window from this thread's queue (none
// for msg 0). PeekMessage may dispatch messages sent from other threads, so
// callers run it as host code.
void DropPosted(HWND wnd, UINT msg) noexcept;

// A window of the library's own, destroyed with its owner object.
void DestroyOwnWindow(HWND w) noexcept;
using OwnWindow = Unique<HWND, &DestroyOwnWindow>;
// A tooltip control (comctl32's, which the host has loaded: the library does
// not load it) owned by `owner`, with one tool, id 1, whose text it asks its
// owner for (TTN_GETDISPINFO) and whose rectangle is set with
// TTM_NEWTOOLRECT; inactive until TTM_ACTIVATE. Empty when comctl32 is not
// loaded or the control cannot be made.
OwnWindow CreateTooltip(HWND owner) noexcept;

// A hook of this thread's computer-based-training notifications (WH_CBT:
// among them HCBT_SETFOCUS, before the keyboard focus moves); removed when
// the owner goes. Empty when the system refused it.
void RemoveHook(HHOOK h) noexcept;
using ThreadHook = Unique<HHOOK, &RemoveHook>;
ThreadHook HookThreadCbt(HOOKPROC proc) noexcept;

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

    // Runs host code (a script callback, the window's own procedure, a Win32
    // call that sends messages to the host's windows) with the host's control
    // words, then masks again.
    template <typename F>
    auto CallHost(F&& f) {
        struct Remask {
            FpuShield* s;
            bool wasInHost;
            ~Remask() {
                s->inHost_ = wasInHost;
                s->Mask();
            }
        } remask{this, inHost_};
        inHost_ = true;
        Load(hostX87_, hostMxcsr_);
        return f();
    }

private:
    void Mask() noexcept;
    static void Load(uint16_t x87, uint32_t mxcsr) noexcept;
    // What host code runs with: the caller's words, or, for a shield entered
    // from the library's own masked code (a window procedure that a Win32 call
    // reached), those of the shield it was entered from.
    uint16_t hostX87_ = 0;
    uint32_t hostMxcsr_ = 0;
    // What the caller gets back.
    uint16_t entryX87_ = 0;
    uint32_t entryMxcsr_ = 0;
    FpuShield* outer_ = nullptr;
    bool inHost_ = false;
};

}  // namespace platform
