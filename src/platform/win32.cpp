// Win32 owners and the floating-point environment guard.
#include "platform/win32.h"

namespace platform {
void DeleteGdiFont(HFONT f) noexcept {
    ::DeleteObject(f);
    AdjustLiveObjects(-1);
}

GdiFont CreateGdiFont(int height, int weight, bool italic, bool underline, bool strikeOut,
                      const char* face) noexcept {
    HFONT f = ::CreateFontA(height, 0, 0, 0, weight, italic, underline, strikeOut, DEFAULT_CHARSET,
                            0, 0, 0, 0, face);
    if (f) AdjustLiveObjects(+1);
    return GdiFont(f);
}

std::vector<uint32_t> DrawTextMask(int width, int height, HFONT font, const char* text, RECT r,
                                   UINT format) noexcept {
    std::vector<uint32_t> mask;
    if (width <= 0 || height <= 0 || !text) return mask;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) return mask;
    void* bits = nullptr;
    // A new DIB section is zero-filled: black, nothing covered.
    HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && bits) {
        HGDIOBJ oldBitmap = ::SelectObject(dc, dib);
        HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 255, 255));
        ::DrawTextA(dc, text, -1, &r, format);
        ::GdiFlush();
        try {
            const auto* px = static_cast<const uint32_t*>(bits);
            mask.assign(px, px + size_t(width) * size_t(height));
        } catch (...) {
            mask.clear();
        }
        if (oldFont) ::SelectObject(dc, oldFont);
        ::SelectObject(dc, oldBitmap);
    }
    if (dib) ::DeleteObject(dib);
    ::DeleteDC(dc);
    return mask;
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
    ::RedrawWindow(wnd, rect, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

FpuShield::FpuShield() noexcept {
    __asm__ volatile("fnstcw %0" : "=m"(x87_)::"memory");
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr_)::"memory");
    Mask();
}

FpuShield::~FpuShield() { Restore(); }

void FpuShield::Mask() noexcept {
    // Clear flags first: loading a mask over a raised flag is harmless, but the
    // reverse order in Restore would trap at the host's next x87 instruction.
    uint16_t cw = uint16_t(x87_ | 0x3F);
    uint32_t mx = (mxcsr_ | 0x1F80u) & ~0x3Fu;
    __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(cw) : "memory");
    __asm__ volatile("ldmxcsr %0" ::"m"(mx) : "memory");
}

void FpuShield::Restore() noexcept {
    // Exceptions raised while masked leave sticky flags; clear them so the
    // caller's unmasked control word does not turn them into a fault.
    uint32_t mx = mxcsr_;
    __asm__ volatile("fnclex\n\tfldcw %0" ::"m"(x87_) : "memory");
    __asm__ volatile("ldmxcsr %0" ::"m"(mx) : "memory");
}

}  // namespace platform
