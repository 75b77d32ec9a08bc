#include "input/focus.h"

#include "core/edit.h"
#include "core/registry.h"
#include "input/stand_in.h"
#include "platform/diagnostics.h"
#include "render/compose.h"
#include "render/focus_ring.h"

namespace input {
namespace {

bool CuesHidden(core::TSkinor& ui, platform::FpuShield& fpu) {
    // The window's own procedure answers (DefWindowProc keeps the state).
    HWND wnd = ui.Wnd;
    const LRESULT state = fpu.CallHost([&] { return ::SendMessageW(wnd, WM_QUERYUISTATE, 0, 0); });
    return (state & UISF_HIDEFOCUS) != 0;
}

void Show(core::TSkinor& ui) {
    render::Compose(ui);
    core::FlushInvalidation(ui);
}

LRESULT CALLBACK FocusHook(int code, WPARAM wp, LPARAM lp) noexcept {
    if (code == HCBT_SETFOCUS) {
        platform::FpuShield fpu;
        try {
            HWND gaining = reinterpret_cast<HWND>(wp);
            for (core::TSkinor* ui = core::Process().UIFirst; ui;) {
                // Host code (the UI state query) may retire records: the next
                // one is read first and the walk stops if this one went.
                core::TSkinor* next = ui->Next;
                const HWND wnd = ui->Wnd;
                const uint32_t serial = ui->Serial;
                FollowFocus(*ui, gaining, fpu);
                if (!core::IsLive(wnd, ui, serial)) break;
                ui = next;
            }
        } catch (...) {
            platform::DiagnosticScope scope("focus hook");
            platform::DiagnoseCaughtException("the focus frame stays where it was");
        }
    }
    // Reached after a caught exception as well, so the next hook's answer still decides whether
    // the focus change goes ahead.
    return ::CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

void WatchFocus() noexcept {
    core::ProcessState& ps = core::Process();
    // One hook serves every record; a failed install leaves the field empty, so the next call
    // tries again.
    if (ps.FocusHook) return;
    ps.FocusHook = platform::HookThreadCbt(&FocusHook);
    if (!ps.FocusHook) platform::Diagnose("no focus hook: the focus frame does not show");
}

void StopWatchingFocus() noexcept { core::Process().FocusHook.reset(); }

void FollowFocus(core::TSkinor& ui, HWND focus, platform::FpuShield& fpu) {
    const int32_t index = LayerStoodInBy(ui, focus);
    // Also covers kNoIndex staying kNoIndex: focus moving between ordinary controls costs no query
    // and no repaint.
    if (index == render::FocusRing(ui)) return;
    if (index != core::kNoIndex) {
        // Copied first, because the query may release the record and ui could not be read
        // afterwards.
        const HWND wnd = ui.Wnd;
        const uint32_t serial = ui.Serial;
        const bool hidden = CuesHidden(ui, fpu);
        if (!core::IsLive(wnd, &ui, serial)) return;
        render::SetFocusCuesHidden(ui, hidden);
    }
    render::SetFocusRing(ui, index);
    Show(ui);
}

void FollowCues(core::TSkinor& ui, platform::FpuShield& fpu) {
    // With no ring nothing changes on screen, and FollowFocus reads the cue state anew when one
    // appears.
    if (render::FocusRing(ui) == core::kNoIndex) return;
    const HWND wnd = ui.Wnd;
    const uint32_t serial = ui.Serial;
    const bool hidden = CuesHidden(ui, fpu);
    if (!core::IsLive(wnd, &ui, serial)) return;
    render::SetFocusCuesHidden(ui, hidden);
    Show(ui);
}

}  // namespace input
