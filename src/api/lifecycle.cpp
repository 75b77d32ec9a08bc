// The plug-in lifecycle: attach, detach, teardown, load and unload.
#include "api/lifecycle.h"

#include <new>
#include <vector>

#include "core/registry.h"
#include "input/focus.h"
#include "input/window.h"
#include "input/window_proc.h"
#include "platform/diagnostics.h"

namespace api {

using namespace core;

namespace {

// GDI+ may not be started inside DllMain, so the first attach starts it; it
// runs until UninitSkinor, and an attach after UninitSkinor starts it again.
void EnsureGdiplus() noexcept {
    ProcessState& ps = Process();
    if (ps.GdiplusRunning) return;
    ps.GdiplusToken = platform::GdiplusStart();
    ps.GdiplusRunning = ps.GdiplusToken != 0;
}

}  // namespace

bool Attach(HWND wnd, bool draggable, TColor color) {
    if (!wnd) {
        platform::Diagnose("the window handle is 0");
        return false;
    }
    // A handle that names no window would be registered with no procedure to
    // replace, and every later call on it would succeed.
    if (!::IsWindow(wnd)) {
        platform::Diagnose("0x%X names no window", unsigned(uintptr_t(wnd)));
        return false;
    }
    if (TSkinor* ui = FindUI(wnd)) {
        ui->BackColor = ResolveColor(color);
        input::PointerOf(*ui).PressIndex = kNoIndex;
        ui->Draggable = draggable;
        return true;
    }
    EnsureGdiplus();
    ProcessState& ps = Process();
    if (!ps.ShownMessage) ps.ShownMessage = ::RegisterWindowMessageA("Skinor.WindowShown");
    input::SkinnedWindow* ui = new (std::nothrow) input::SkinnedWindow;
    if (!ui) {
        platform::Diagnose("no memory for the window's record");
        return false;
    }
    ui->Wnd = wnd;
    try {
        Append(ui);
    } catch (...) {
        delete ui;
        platform::Diagnose("no memory for the window's record");
        return false;
    }
    ui->Serial = ps.NextSerial++;
    ui->BackColor = ResolveColor(color);
    ui->Draggable = draggable;
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ui->OrigWidth = r.right - r.left;
    ui->OrigHeight = r.bottom - r.top;
    ui->OrigStyle = ::GetWindowLongA(wnd, GWL_STYLE);
    ui->OrigExStyle = ::GetWindowLongA(wnd, GWL_EXSTYLE);
    // Last: the first message the new procedure sees already finds the record.
    ui->Unicode = ::IsWindowUnicode(wnd) != 0;
    ui->OldWndProc = platform::ReplaceWindowProc(wnd, &input::SkinWndProc, ui->Unicode);
    input::WatchFocus();
    return true;
}

bool Detach(HWND wnd, platform::FpuShield& fpu) noexcept {
    TSkinor* ui = RequireUI(wnd);
    if (!ui) return false;
    const LONG origStyle = ui->OrigStyle, exStyle = ui->OrigExStyle;
    const int width = ui->OrigWidth, height = ui->OrigHeight;
    bool visible = false;
    // Messages sent while hiding find no record and are answered with 0; the
    // other windows that hiding activates, focuses and repaints are the
    // host's, and get the host's control words.
    input::Retire(ui, [&] {
        visible = ::IsWindowVisible(wnd) != 0;
        if (visible) fpu.CallHost([&] { ::ShowWindow(wnd, SW_HIDE); });
    });
    // Every style bit comes back but WS_VISIBLE: writing it through
    // SetWindowLongA would show the hidden window without WM_SHOWWINDOW or a
    // repaint (and show a window hidden since attaching); ShowWindow below
    // decides visibility.
    LONG visibleBit = ::GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE;
    const LONG style = (origStyle & ~WS_VISIBLE) | visibleBit;
    // The window's own procedure is back: the style changes, the resize and
    // the showing reach it synchronously, and it runs with the host's control
    // words. A shown notification still queued would now reach that
    // procedure: it is dropped, last, when nothing of the record is left.
    fpu.CallHost([&] {
        ::SetWindowLongA(wnd, GWL_STYLE, style);
        ::SetWindowLongA(wnd, GWL_EXSTYLE, exStyle);
        ::SetWindowPos(wnd, nullptr, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                           SWP_NOOWNERZORDER);
        if (visible) ::ShowWindow(wnd, SW_SHOW);
        platform::DropPosted(wnd, Process().ShownMessage);
    });
    return true;
}

// Click callbacks are not released: they are the host's memory (a script
// engine may keep all of a script's callbacks in one block, whose release
// would free every one of them).
bool Uninit(platform::FpuShield& fpu) noexcept {
    ProcessState& ps = Process();
    std::vector<HWND> windows;
    while (TSkinor* ui = ps.UIFirst) {
        try {
            windows.push_back(ui->Wnd);
        } catch (...) {
        }
        input::Retire(ui);
    }
    if (ps.GdiplusRunning) {
        platform::GdiplusStop(ps.GdiplusToken);
        ps.GdiplusRunning = false;
        ps.GdiplusToken = 0;
    }
    // Last, with the registry empty: dropping queued shown notifications may
    // dispatch messages sent from other threads, which is host code.
    fpu.CallHost([&] {
        for (HWND wnd : windows) platform::DropPosted(wnd, ps.ShownMessage);
    });
    return true;
}

void OnProcessAttach() noexcept {
    HMODULE comctl = ::GetModuleHandleA("comctl32.dll");
    if (comctl)
        Process().TrackMouseEventProc =
            reinterpret_cast<TrackMouseEventFn>(
                reinterpret_cast<void*>(::GetProcAddress(comctl, "_TrackMouseEvent")));
}

void OnFreeLibrary() noexcept {
    // The hook's procedure is about to be unloaded with the library.
    input::StopWatchingFocus();
    for (TSkinor* ui = Process().UIFirst; ui; ui = ui->Next)
        if (ui->OldWndProc)
            platform::ReplaceWindowProc(ui->Wnd, ui->OldWndProc, ui->Unicode);
}

}  // namespace api
