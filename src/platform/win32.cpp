// Win32 owners and the floating-point environment guard.
#include "platform/win32.h"

#include <commctrl.h>

#include <utility>

namespace platform {
void DeleteGdiFont(HFONT f) noexcept {
    ::DeleteObject(f);
    AdjustLiveObjects(-1);
}

GdiFont CreateGdiFont(int height, int weight, bool italic, bool underline, bool strikeOut,
                      const wchar_t* face) noexcept {
    HFONT f = ::CreateFontW(height, 0, 0, 0, weight, italic, underline, strikeOut, DEFAULT_CHARSET,
                            0, 0, 0, 0, face);
    if (f) AdjustLiveObjects(+1);
    return GdiFont(f);
}

GdiFont CreateGdiFontLike(HFONT font, int height) noexcept {
    LOGFONTW lf{};
    if (!font || ::GetObjectW(font, sizeof lf, &lf) != int(sizeof lf)) return GdiFont();
    lf.lfHeight = height;
    lf.lfWidth = 0;
    HFONT f = ::CreateFontIndirectW(&lf);
    if (f) AdjustLiveObjects(+1);
    return GdiFont(f);
}

int LogicalHeight(HFONT font) noexcept {
    LOGFONTW lf{};
    if (!font || ::GetObjectW(font, sizeof lf, &lf) != int(sizeof lf)) return 0;
    return int(lf.lfHeight);
}

void DeleteMemoryDC(HDC dc) noexcept {
    ::DeleteDC(dc);
    AdjustLiveObjects(-1);
}

void DeleteGdiBitmap(HBITMAP b) noexcept {
    ::DeleteObject(b);
    AdjustLiveObjects(-1);
}

Selection Select(HDC dc, HGDIOBJ object) noexcept {
    if (!dc || !object) return Selection();
    HGDIOBJ old = ::SelectObject(dc, object);
    if (!old || old == HGDI_ERROR) return Selection();
    return Selection(dc, old);
}

void DibSection::PaintTo(HDC dc) const noexcept {
    if (dc && dc_) ::BitBlt(dc, 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY);
}

DibSection CreateDibSection(int width, int height) noexcept {
    DibSection d;
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) * 4 > INT32_MAX) return d;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    d.dc_.reset(::CreateCompatibleDC(nullptr));
    if (!d.dc_) return d;
    AdjustLiveObjects(+1);
    void* bits = nullptr;
    // A new DIB section is zero-filled: transparent black.
    d.dib_.reset(::CreateDIBSection(d.dc_.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (d.dib_) AdjustLiveObjects(+1);
    if (!bits) {
        d.reset();
        return d;
    }
    d.selection_ = Select(d.dc_.get(), d.dib_.get());
    d.bits_ = static_cast<uint32_t*>(bits);
    d.width_ = width;
    d.height_ = height;
    return d;
}

std::vector<uint32_t> DrawTextMask(int width, int height, HFONT font, const wchar_t* text, RECT r,
                                   UINT format) noexcept {
    std::vector<uint32_t> mask;
    if (!text) return mask;
    DibSection dib = CreateDibSection(width, height);
    if (!dib) return mask;
    HDC dc = dib.DC();
    Selection selectedFont = Select(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::DrawTextW(dc, text, -1, &r, format);
    ::GdiFlush();
    try {
        mask.assign(dib.Bits(), dib.Bits() + size_t(width) * size_t(height));
    } catch (...) {
        mask.clear();
    }
    return mask;
}

SIZE MeasureDrawText(HFONT font, const wchar_t* text, UINT format) noexcept {
    SIZE size{};
    if (!font || !text) return size;
    MemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc) return size;
    AdjustLiveObjects(+1);
    Selection selected = Select(dc.get(), font);
    if (!selected) return size;
    RECT r{};
    if (::DrawTextW(dc.get(), text, -1, &r, format | DT_CALCRECT))
        size = SIZE{r.right - r.left, r.bottom - r.top};
    return size;
}

int ScreenDpiY() noexcept {
    static int dpi = 0;
    if (dpi <= 0) {
        ScreenDC screen;
        dpi = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    return dpi;
}

std::wstring AnsiToWide(const char* s) {
    if (!s || !*s) return std::wstring();
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(size_t(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
    w.resize(size_t(n - 1));
    return w;
}

void Invalidate(HWND wnd, const RECT* rect) noexcept {
    if (!::IsWindowVisible(wnd)) return;
    ::RedrawWindow(wnd, rect, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void InvalidateRects(HWND wnd, const RECT* rects, size_t count) noexcept {
    if (count == 0 || !::IsWindowVisible(wnd)) return;
    if (count == 1) return Invalidate(wnd, rects);
    HRGN all = ::CreateRectRgnIndirect(&rects[0]);
    bool whole = all != nullptr;
    for (size_t i = 1; i < count && whole; ++i) {
        HRGN one = ::CreateRectRgnIndirect(&rects[i]);
        whole = one && ::CombineRgn(all, all, one, RGN_OR) != ERROR;
        if (one) ::DeleteObject(one);
    }
    if (whole)
        ::RedrawWindow(wnd, nullptr, all, RDW_INVALIDATE | RDW_ERASE);
    else  // no region to be had: each rectangle on its own
        for (size_t i = 0; i < count; ++i) Invalidate(wnd, &rects[i]);
    if (all) ::DeleteObject(all);
}

WNDPROC ReplaceWindowProc(HWND wnd, WNDPROC proc, bool unicode) noexcept {
    const LONG value = reinterpret_cast<LONG>(proc);
    return reinterpret_cast<WNDPROC>(unicode ? ::SetWindowLongW(wnd, GWL_WNDPROC, value)
                                             : ::SetWindowLongA(wnd, GWL_WNDPROC, value));
}

LRESULT CallWindowProcFor(bool unicode, WNDPROC proc, HWND wnd, UINT msg, WPARAM wp,
                          LPARAM lp) {
    return unicode ? ::CallWindowProcW(proc, wnd, msg, wp, lp)
                   : ::CallWindowProcA(proc, wnd, msg, wp, lp);
}

void DestroyOwnWindow(HWND w) noexcept {
    if (w && ::IsWindow(w)) ::DestroyWindow(w);
}

OwnWindow CreateTooltip(HWND owner) noexcept {
    HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll");
    if (!comctl) return OwnWindow();
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto init = reinterpret_cast<InitFn>(
        reinterpret_cast<void*>(::GetProcAddress(comctl, "InitCommonControlsEx")));
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    if (init) init(&icc);
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                 nullptr, nullptr);
    if (!tip) return OwnWindow();
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = 0;
    tool.hwnd = owner;
    tool.uId = 1;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&tool));
    // Long hints wrap instead of running off the screen.
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    ::SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    return OwnWindow(tip);
}

void RemoveHook(HHOOK h) noexcept {
    if (h) ::UnhookWindowsHookEx(h);
}

ThreadHook HookThreadCbt(HOOKPROC proc) noexcept {
    return ThreadHook(::SetWindowsHookExW(WH_CBT, proc, nullptr, ::GetCurrentThreadId()));
}

void DropPosted(HWND wnd, UINT msg) noexcept {
    if (!msg || !wnd) return;
    // The window filter also takes the messages of its child windows; those
    // are put back.
    std::vector<MSG> others;
    MSG m;
    while (::PeekMessageA(&m, wnd, msg, msg, PM_REMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE)) {
        if (m.hwnd == wnd) continue;
        try {
            others.push_back(m);
        } catch (...) {
        }
    }
    for (const MSG& o : others) ::PostMessageA(o.hwnd, o.message, o.wParam, o.lParam);
}

namespace {
// The innermost shield of the thread that runs the skin (the exports, the
// window procedure and the callbacks all run on the thread that owns the
// windows). Shields nest strictly: each is a local of one call.
FpuShield* innermostShield = nullptr;
}  // namespace

FpuShield::FpuShield() noexcept {
    __asm__ volatile("fnstcw %0" : "=m"(entryX87_)::"memory");
    __asm__ volatile("stmxcsr %0" : "=m"(entryMxcsr_)::"memory");
    outer_ = innermostShield;
    innermostShield = this;
    // Entered from masked library code (not from host code that a shield
    // runs): the words found here are the library's own, and the host's are
    // those the outer shield took.
    if (outer_ && !outer_->inHost_) {
        hostX87_ = outer_->hostX87_;
        hostMxcsr_ = outer_->hostMxcsr_;
    } else {
        hostX87_ = entryX87_;
        hostMxcsr_ = entryMxcsr_;
    }
    Mask();
}

FpuShield::~FpuShield() {
    innermostShield = outer_;
    Load(entryX87_, entryMxcsr_);
}

void FpuShield::Mask() noexcept {
    // Clear flags first: loading a mask over a raised flag is harmless, but the
    // reverse order in Load would trap at the host's next x87 instruction.
    uint16_t cw = uint16_t(hostX87_ | 0x3F);
    uint32_t mx = (hostMxcsr_ | 0x1F80u) & ~0x3Fu;
    __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(cw) : "memory");
    __asm__ volatile("ldmxcsr %0" ::"m"(mx) : "memory");
}

void FpuShield::Load(uint16_t x87, uint32_t mxcsr) noexcept {
    // Exceptions raised while masked leave sticky flags; clear them so the
    // caller's unmasked control word does not turn them into a fault.
    __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(x87) : "memory");
    __asm__ volatile("ldmxcsr %0" ::"m"(mxcsr) : "memory");
}

}  // namespace platform
