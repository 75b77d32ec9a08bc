// SkinWndProc: painting, resizing, the pointer state machine, clicks, window
// dragging, cursors and the shown notification.
#include "input/window_proc.h"

#include <utility>

#include "core/edit.h"
#include "core/registry.h"
#include "input/focus.h"
#include "input/hints.h"
#include "input/hit_index.h"
#include "input/stand_in.h"
#include "input/window.h"
#include "platform/diagnostics.h"
#include "render/compose.h"
#include "render/frame.h"

namespace input {
namespace {

using core::TGPImgRec;
using core::TSkinor;

// What a handler leaves to the dispatcher: pass the message on, or answer it.
struct Outcome {
    bool passOn;
    LRESULT result;
};
constexpr Outcome kPassOn{true, 0};
constexpr Outcome Answer(LRESULT r) { return {false, r}; }

// Runs host code, what the message's edits invalidated asked for first: host
// code may paint, or run a modal loop that does.
template <typename F>
auto CallHost(TSkinor& ui, platform::FpuShield& fpu, F&& f) {
    core::FlushInvalidation(ui);
    return fpu.CallHost(std::forward<F>(f));
}

void SetState(TSkinor& ui, int32_t index, uint8_t state) {
    {
        core::Edit e(ui, index, core::kState);
        e->State = state;
    }
    render::RenderLayer(ui, index);
}

// The pointer has left the element `index`; HoverIndex is the caller's to
// change. True when the window is to be composed for it, which the caller
// does (a hover change composes once, after the new element is shown).
bool LeaveHover(TSkinor& ui, int32_t index) {
    const TGPImgRec* e = core::Element(ui, index);
    if (!e) return false;
    if (e->Enabled) {
        if (index >= 0) SetState(ui, index, core::isNormal);
        return true;
    }
    if (e->State == core::isDisabled) return false;
    SetState(ui, index, core::isDisabled);
    return true;
}

// The pointer is over a disabled layer or the disabled background.
void OverDisabled(TSkinor& ui, int32_t index) {
    Pointer& p = PointerOf(ui);
    if (core::Element(ui, index)->State != core::isDisabled) SetState(ui, index, core::isDisabled);
    const TGPImgRec* hovered = core::Layer(ui, p.HoverIndex);
    if (hovered && hovered->State != core::isDisabled) {
        SetState(ui, p.HoverIndex, core::isNormal);
        p.HoverIndex = core::kNoIndex;
        render::Compose(ui);
    }
}

// Ends a window move. The capture change reaches the window's own procedure
// (WM_CAPTURECHANGED) synchronously: host code, run after the record is
// settled; nothing touches `ui` afterwards.
void EndMove(TSkinor& ui, platform::FpuShield& fpu) {
    Pointer& p = PointerOf(ui);
    if (!p.Dragging) return;
    p.Dragging = false;
    CallHost(ui, fpu, [] { ::ReleaseCapture(); });
}

void Press(TSkinor& ui, int32_t index, UINT msg, platform::FpuShield& fpu) {
    Pointer& p = PointerOf(ui);
    p.PressIndex = index;
    if (index >= 0) SetState(ui, index, core::isPressed);
    render::Compose(ui);
    if (msg == WM_LBUTTONDOWN && ui.Draggable && index == core::kBackgroundIndex) {
        ::GetWindowRect(ui.Wnd, &p.DragWindowRect);
        ::GetCursorPos(&p.DragCursor);
        p.Dragging = true;
        // The window losing the capture hears of it synchronously; last, as
        // in EndMove.
        HWND wnd = ui.Wnd;
        CallHost(ui, fpu, [&] { ::SetCapture(wnd); });
    }
}

// Every check box and radio layer with a stand-in shows the stand-in's
// checked state: after a click on one of them, the host's control toggled
// (or, a radio button, unchecked its siblings) itself.
void ShowStandInsChecked(TSkinor& ui, platform::FpuShield& fpu) {
    for (const StandIn& s : FindStandIns(ui)) {
        const TGPImgRec& e = ui.Layers[size_t(s.Index)];
        if (e.Kind != core::ikCheckBox && e.Kind != core::ikRadio) continue;
        HWND standIn = s.Wnd;
        const bool checked =
            CallHost(ui, fpu, [&] { return ::SendMessageW(standIn, BM_GETCHECK, 0, 0); }) ==
            BST_CHECKED;
        if (checked == e.Checked) continue;
        {
            core::Edit layer(ui, s.Index, core::kState);
            layer->Checked = checked;
        }
        render::RenderLayer(ui, s.Index);
    }
}

// A click on a layer with a stand-in is a click on the stand-in: the host's
// control changes (or acts), and the layer shows what it became. False when
// the record went meanwhile.
bool ClickStandIn(TSkinor& ui, HWND standIn, platform::FpuShield& fpu) {
    const HWND wnd = ui.Wnd;
    const uint32_t serial = ui.Serial;
    // A disabled control takes no click, as under the pointer.
    CallHost(ui, fpu, [&] {
        if (::IsWindowEnabled(standIn)) ::SendMessageW(standIn, BM_CLICK, 0, 0);
    });
    if (!core::IsLive(wnd, &ui, serial)) return false;
    ShowStandInsChecked(ui, fpu);
    return core::IsLive(wnd, &ui, serial);
}

// Runs last for its message: the click callback may release `ui`.
void Release(TSkinor& ui, int32_t index, platform::FpuShield& fpu) {
    HWND wnd = ui.Wnd;
    uint32_t serial = ui.Serial;
    Pointer& p = PointerOf(ui);
    if (p.PressIndex == index) {
        if (index >= 0) {
            HWND standIn = TakesStandIn(ui.Layers[size_t(index)]) ? StandInOf(ui, index) : nullptr;
            {
                // The click's Checked change and its new State are one edit,
                // rendered together.
                core::Edit layer(ui, index, core::kState);
                if (standIn)
                    ;  // the stand-in's state, shown once it has taken the click
                else if (layer->Kind == core::ikRadio)
                    layer->Checked = true;
                else if (layer->Kind == core::ikCheckBox)
                    layer->Checked = !layer->Checked;
                layer->State = core::isHover;
            }
            render::RenderLayer(ui, index);
            if (standIn) {
                render::Compose(ui);
                if (!ClickStandIn(ui, standIn, fpu)) return;
            }
        }
        render::Compose(ui);
        const TGPImgRec* clicked = core::Element(ui, index);
        if (core::ClickProc onClick = clicked ? clicked->OnClick : nullptr) {
            bool dragging = p.Dragging;
            CallHost(ui, fpu, [&] { onClick(wnd, index); });
            if (!core::IsLive(wnd, &ui, serial)) {
                // Detached, torn down or destroyed inside the callback: only
                // the capture taken for the move is ours to give back.
                if (dragging && ::GetCapture() == wnd) fpu.CallHost([] { ::ReleaseCapture(); });
                return;
            }
        }
    }
    p.PressIndex = core::kNoIndex;
    EndMove(ui, fpu);
}

// Asks for WM_MOUSELEAVE unless the system already tracks the leave for this
// window. The system ends tracking itself (when it posts WM_MOUSELEAVE, when
// anyone cancels it, when another window of the thread asks for tracking),
// and its own record is what a query reads, so every ending is followed by a
// new request at the next hover change. A query costs no timer and no
// cursor or window lookup, which a request does (most of a hover change
// under Wine). A query that fails counts as no tracking.
void RequestLeaveTracking(HWND wnd) {
    auto track = core::Process().TrackMouseEventProc;
    if (!track) return;
    TRACKMOUSEEVENT q{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    if (track(&q) && (q.dwFlags & (TME_LEAVE | TME_NONCLIENT)) == TME_LEAVE && q.hwndTrack == wnd)
        return;
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, wnd, HOVER_DEFAULT};
    track(&t);
}

// The pointer is over the enabled element `index`, which is not the one the
// window notes as hovered: the old one goes back to its resting frame and the
// new one shows its pointer frame, so that no element other than the hovered
// one ever shows a hover or pressed frame.
void HoverOnto(TSkinor& ui, int32_t index) {
    Pointer& p = PointerOf(ui);
    LeaveHover(ui, p.HoverIndex);
    if (index >= 0) SetState(ui, index, p.PressIndex == index ? core::isPressed : core::isHover);
    render::Compose(ui);
    RequestLeaveTracking(ui.Wnd);
    p.HoverIndex = index;
    HintFollowsHover(ui, index);
}

void Move(TSkinor& ui, int32_t index, platform::FpuShield& fpu) {
    Pointer& p = PointerOf(ui);
    if (p.HoverIndex != index) {
        HoverOnto(ui, index);
    } else if (const TGPImgRec* layer = core::Layer(ui, index);
               layer && layer->State == core::isNormal) {
        // Still over the hovered layer, but a setter (SetImgEnabled,
        // SetImgBounds) put it back to normal, as a click callback that
        // re-enables its own button does: the move brings its pointer frame
        // back, as if the pointer had just come onto it.
        SetState(ui, index, p.PressIndex == index ? core::isPressed : core::isHover);
        render::Compose(ui);
    }
    if (p.Dragging) {
        POINT c{};
        ::GetCursorPos(&c);
        int x = p.DragWindowRect.left + c.x - p.DragCursor.x;
        int y = p.DragWindowRect.top + c.y - p.DragCursor.y;
        HWND wnd = ui.Wnd;
        // The window's own procedure sees the move synchronously; nothing here
        // touches `ui` afterwards.
        CallHost(ui, fpu, [&] {
            return ::SetWindowPos(wnd, nullptr, x, y, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        });
    }
}

Outcome OnPointer(TSkinor& ui, UINT msg, WPARAM wp, LPARAM lp, platform::FpuShield& fpu) {
    RelayToHint(ui, msg, wp, lp);
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(ui.Wnd, &pt);
    int32_t index = HitTest(ui, pt);
    if (!core::Element(ui, index)->Enabled) {
        OverDisabled(ui, index);
        // A release over a disabled element is no click, but it still ends a
        // move: otherwise the window, holding the capture, would follow the
        // pointer with the button up until the next release elsewhere.
        if (msg == WM_LBUTTONUP) EndMove(ui, fpu);
        return kPassOn;
    }
    // A press or release may land on another element than the hovered one
    // without a move between: where the hovered layer's frame is transparent
    // it falls through to the layer below, and a double-click's second press
    // may come while nothing is noted as hovered. The hover moves first, or
    // the pressed element would keep its pointer frame after a leave.
    const bool button = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_LBUTTONUP;
    if (button && PointerOf(ui).HoverIndex != index) HoverOnto(ui, index);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(ui, index, msg, fpu);
        break;
    case WM_LBUTTONUP:
        Release(ui, index, fpu);
        break;
    case WM_MOUSEMOVE:
        Move(ui, index, fpu);
        break;
    default:
        break;
    }
    return kPassOn;
}

Outcome OnSetCursor(TSkinor& ui) {
    HCURSOR cursor = nullptr;
    const int32_t hover = PointerOf(ui).HoverIndex;
    if (const TGPImgRec* layer = core::Layer(ui, hover))
        cursor = layer->Cursor;
    else if (hover == core::kBackgroundIndex)
        cursor = ui.Background.Cursor;
    if (!cursor) return kPassOn;
    ::SetCursor(cursor);
    return Answer(0);
}

Outcome OnSize(TSkinor& ui) {
    render::RebuildBackBuffer(ui);
    render::Compose(ui);
    return kPassOn;
}

Outcome OnCancelMode(TSkinor& ui, platform::FpuShield& fpu) {
    EndMove(ui, fpu);
    return kPassOn;
}

// The capture taken for a move went to another window (or nowhere) without
// WM_CANCELMODE: without the capture the move cannot end at a release, so it
// ends here. Our own ReleaseCapture arrives after Dragging is already false.
Outcome OnCaptureChanged(TSkinor& ui, HWND gaining) {
    if (gaining != ui.Wnd) PointerOf(ui).Dragging = false;
    return kPassOn;
}

// Every element goes back to its resting frame, not only the one noted as
// hovered.
Outcome OnMouseLeave(TSkinor& ui) {
    Pointer& p = PointerOf(ui);
    bool compose = LeaveHover(ui, p.HoverIndex);
    p.HoverIndex = core::kNoIndex;
    HintFollowsHover(ui, core::kNoIndex);
    for (size_t i = 0; i < ui.Layers.size(); ++i) {
        const uint8_t state = ui.Layers[i].State;
        if (state == core::isHover || state == core::isPressed) {
            SetState(ui, int32_t(i), core::isNormal);
            compose = true;
        }
    }
    if (compose) render::Compose(ui);
    return kPassOn;
}

// The notification's wParam: the window was shown, or the script's calls are
// done and the window looks at its pointer and focus again.
constexpr WPARAM kShown = 0;
constexpr WPARAM kLookAgain = 1;

// What the script's calls changed may lie under a pointer that did not move
// (a page change enables the button under it, which puts it back to its
// normal frame) or may have taken the focus frame's layer from its stand-in.
Outcome OnLookAgain(TSkinor& ui, LPARAM serial, platform::FpuShield& fpu) {
    if (uint32_t(serial) != ui.Serial) return Answer(0);
    Pointer& p = PointerOf(ui);
    p.LookAgainPosted = false;
    const HWND wnd = ui.Wnd;
    FollowFocus(ui, ::GetFocus(), fpu);
    if (!core::IsLive(wnd, &ui, uint32_t(serial))) return Answer(0);
    if (p.HoverIndex == core::kNoIndex || p.PressIndex != core::kNoIndex || p.Dragging)
        return Answer(0);
    POINT pt{};
    RECT client{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(wnd, &pt);
    ::GetClientRect(wnd, &client);
    if (!::PtInRect(&client, pt)) return Answer(0);
    const int32_t index = HitTest(ui, pt);
    if (!core::Element(ui, index)->Enabled)
        OverDisabled(ui, index);
    else
        Move(ui, index, fpu);
    return Answer(0);
}

// A notification posted for an earlier record of this handle is dropped.
Outcome OnShown(TSkinor& ui, LPARAM serial, platform::FpuShield& fpu) {
    if (uint32_t(serial) != ui.Serial) return Answer(0);
    if (core::ShowProc onShow = ui.OnShow) {
        HWND wnd = ui.Wnd;
        CallHost(ui, fpu, [&] { onShow(wnd); });
    }
    return Answer(0);
}

Outcome Dispatch(TSkinor& ui, UINT msg, WPARAM wp, LPARAM lp, platform::FpuShield& fpu) {
    const UINT shown = core::Process().ShownMessage;
    if (shown && msg == shown)
        return wp == kLookAgain ? OnLookAgain(ui, lp, fpu) : OnShown(ui, lp, fpu);
    switch (msg) {
    case WM_SIZE:
        return OnSize(ui);
    case WM_ERASEBKGND:
        render::PaintBackBuffer(ui, reinterpret_cast<HDC>(wp));
        return Answer(0);
    case WM_SHOWWINDOW:
        if ((wp & 0xFF) && shown) ::PostMessageA(ui.Wnd, shown, kShown, LPARAM(ui.Serial));
        return kPassOn;
    case WM_CANCELMODE:
        return OnCancelMode(ui, fpu);
    case WM_SETCURSOR:
        return OnSetCursor(ui);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(ui, reinterpret_cast<HWND>(lp));
    case WM_MOUSELEAVE:
        return OnMouseLeave(ui);
    case WM_NOTIFY:
        return AnswerHintText(ui, lp) ? Answer(0) : kPassOn;
    default:
        if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSEWHEEL) return OnPointer(ui, msg, wp, lp, fpu);
        return kPassOn;
    }
}

// The window is being destroyed without a detach (a script's form freed):
// its record goes with it, released as detaching releases it, so that no
// skin outlives its window and no record is left for a later window that
// gets the same handle value. The window's own procedure is put back first
// and receives the message itself.
LRESULT OnNcDestroy(TSkinor* ui, HWND wnd, WPARAM wp, LPARAM lp, platform::FpuShield& fpu) {
    WNDPROC old = ui->OldWndProc;
    const bool unicode = ui->Unicode;
    Retire(ui);
    return fpu.CallHost(
        [&] { return platform::CallWindowProcFor(unicode, old, wnd, WM_NCDESTROY, wp, lp); });
}

}  // namespace

LRESULT CALLBACK SkinWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    platform::FpuShield fpu;
    TSkinor* ui = core::FindUI(wnd);
    if (!ui) return 0;
    if (msg == WM_NCDESTROY) return OnNcDestroy(ui, wnd, wp, lp, fpu);
    // Read before handling: a callback may release the record.
    WNDPROC old = ui->OldWndProc;
    const bool unicode = ui->Unicode;
    const uint32_t serial = ui->Serial;
    Outcome out = kPassOn;
    try {
        out = Dispatch(*ui, msg, wp, lp, fpu);
    } catch (...) {
        platform::DiagnosticScope scope("window procedure");
        char outcome[64];
        ::wsprintfA(outcome, "message 0x%04X is passed on", unsigned(msg));
        platform::DiagnoseCaughtException(outcome);
        out = kPassOn;
    }
    // What the message's edits invalidated is asked for once, before the
    // window's own procedure sees the message.
    const bool live = core::IsLive(wnd, ui, serial);
    if (live) core::FlushInvalidation(*ui);
    if (!out.passOn) return out.result;
    // Host code that the handler ran (a click callback, a capture change)
    // destroyed the window: its own procedure has seen WM_NCDESTROY, and
    // nothing more is passed to it.
    if (!live && !::IsWindow(wnd)) return 0;
    const LRESULT result = fpu.CallHost(
        [&] { return platform::CallWindowProcFor(unicode, old, wnd, msg, wp, lp); });
    // The window's own procedure (DefWindowProc) has stored the new UI state.
    if (msg == WM_UPDATEUISTATE && core::IsLive(wnd, ui, serial)) {
        try {
            FollowCues(*ui, fpu);
        } catch (...) {
            platform::DiagnosticScope scope("window procedure");
            platform::DiagnoseCaughtException("the focus frame stays as it was");
        }
    }
    return result;
}

void LookAgainAfterCalls() noexcept {
    const UINT shown = core::Process().ShownMessage;
    for (TSkinor* ui = core::Process().UIFirst; ui; ui = ui->Next) {
        if (!ui->Changes.PointerStale) continue;
        ui->Changes.PointerStale = false;
        Pointer& p = PointerOf(*ui);
        if (shown && !p.LookAgainPosted)
            p.LookAgainPosted = ::PostMessageA(ui->Wnd, shown, kLookAgain, LPARAM(ui->Serial)) != 0;
    }
}

}  // namespace input
