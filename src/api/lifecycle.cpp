// The plug-in lifecycle: attach, detach, teardown, load and unload.
#include "api/lifecycle.h"

#include <new>

#include "core/registry.h"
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

void ReleaseElement(TGPImgRec& e) noexcept {
    ReleaseGdiplusObjects(e);
    e.GdiFont.reset();
}

void ReleaseRecordObjects(TSkinor& ui) noexcept {
    for (size_t i = ui.Layers.size(); i-- > 0;) ReleaseElement(ui.Layers[i]);
    ReleaseElement(ui.Background);
    ui.BackBuffer.reset();
}

template <typename F>
void ForEachElementInTeardownOrder(TSkinor* first, F&& f) {
    for (TSkinor* ui = first; ui; ui = ui->Next) {
        for (size_t i = ui->Layers.size(); i-- > 0;) f(ui->Layers[i]);
        f(ui->Background);
    }
}

// True when an element before `stop` in teardown order holds the same click
// callback, so that shared addresses are released once.
bool ClickReleasedBefore(TSkinor* first, const TGPImgRec* stop, ClickProc proc) noexcept {
    bool found = false, done = false;
    ForEachElementInTeardownOrder(first, [&](TGPImgRec& e) {
        if (done) return;
        if (&e == stop) {
            done = true;
            return;
        }
        if (e.OnClick == proc) found = true;
    });
    return found;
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
        ui->PressIndex = kNoIndex;
        ui->Draggable = draggable;
        return true;
    }
    EnsureGdiplus();
    TSkinor* ui = new (std::nothrow) TSkinor;
    if (!ui) {
        platform::Diagnose("no memory for the window's record");
        return false;
    }
    ui->Serial = Process().NextSerial++;
    Append(ui);
    ui->HoverIndex = kNoIndex;
    ui->PressIndex = kNoIndex;
    ui->Wnd = wnd;
    ui->BackColor = ResolveColor(color);
    ui->Draggable = draggable;
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ui->OrigWidth = r.right - r.left;
    ui->OrigHeight = r.bottom - r.top;
    ui->OrigStyle = ::GetWindowLongA(wnd, GWL_STYLE);
    ui->OrigExStyle = ::GetWindowLongA(wnd, GWL_EXSTYLE);
    // Last: the first message the new procedure sees already finds the record.
    ui->OldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongA(wnd, GWL_WNDPROC, reinterpret_cast<LONG>(&input::SkinWndProc)));
    return true;
}

bool Detach(HWND wnd, platform::FpuShield& fpu) noexcept {
    TSkinor* ui = RequireUI(wnd);
    if (!ui) return false;
    Unlink(ui);
    // Messages sent while hiding find no record and are answered with 0.
    bool visible = ::IsWindowVisible(wnd) != 0;
    if (visible) ::ShowWindow(wnd, SW_HIDE);
    if (ui->OldWndProc)
        ::SetWindowLongA(wnd, GWL_WNDPROC, reinterpret_cast<LONG>(ui->OldWndProc));
    ReleaseRecordObjects(*ui);
    // Every style bit comes back but WS_VISIBLE: writing it through
    // SetWindowLongA would show the hidden window without WM_SHOWWINDOW or a
    // repaint (and show a window hidden since attaching); ShowWindow below
    // decides visibility.
    LONG visibleBit = ::GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE;
    const LONG style = (ui->OrigStyle & ~WS_VISIBLE) | visibleBit, exStyle = ui->OrigExStyle;
    const int width = ui->OrigWidth, height = ui->OrigHeight;
    delete ui;
    // The window's own procedure is back: the style changes, the resize and
    // the showing reach it synchronously, and it runs with the host's control
    // words.
    fpu.CallHost([&] {
        ::SetWindowLongA(wnd, GWL_STYLE, style);
        ::SetWindowLongA(wnd, GWL_EXSTYLE, exStyle);
        ::SetWindowPos(wnd, nullptr, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                           SWP_NOOWNERZORDER);
        if (visible) ::ShowWindow(wnd, SW_SHOW);
    });
    return true;
}

bool Uninit() noexcept {
    ProcessState& ps = Process();
    TSkinor* first = ps.UIFirst;
    for (TSkinor* ui = first; ui; ui = ui->Next) {
        if (ui->OldWndProc)
            ::SetWindowLongA(ui->Wnd, GWL_WNDPROC, reinterpret_cast<LONG>(ui->OldWndProc));
        auto release = [&](TGPImgRec& e) {
            ReleaseGdiplusObjects(e);
            if (e.OnClick && !ClickReleasedBefore(first, &e, e.OnClick))
                ::VirtualFree(reinterpret_cast<void*>(e.OnClick), 0, MEM_RELEASE);
            e.GdiFont.reset();
        };
        for (size_t i = ui->Layers.size(); i-- > 0;) release(ui->Layers[i]);
        release(ui->Background);
        ui->BackBuffer.reset();
    }
    // Records are freed only now: the shared-callback check above reads the
    // callbacks of records already torn down.
    ps.UIFirst = ps.UILast = nullptr;
    for (TSkinor* ui = first; ui;) {
        TSkinor* next = ui->Next;
        delete ui;
        ui = next;
    }
    if (ps.GdiplusRunning) {
        platform::GdiplusStop(ps.GdiplusToken);
        ps.GdiplusRunning = false;
        ps.GdiplusToken = 0;
    }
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
    for (TSkinor* ui = Process().UIFirst; ui; ui = ui->Next)
        if (ui->OldWndProc)
            ::SetWindowLongA(ui->Wnd, GWL_WNDPROC, reinterpret_cast<LONG>(ui->OldWndProc));
}

}  // namespace api
