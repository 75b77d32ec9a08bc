// The property setters: visibility, checked state, position, enabled state,
// opacity and callbacks.
#include "core/registry.h"
#include "layers/layers.h"
#include "render/compose.h"
#include "render/frame.h"

namespace layers {
namespace {

struct Target {
    core::TSkinor* ui;
    core::TGPImgRec* e;
    explicit operator bool() const { return e != nullptr; }
};

Target Find(HWND wnd, int32_t index) noexcept {
    core::TSkinor* ui = core::RequireUI(wnd);
    return {ui, ui ? core::RequireElement(*ui, index) : nullptr};
}

// The background moves only with SetBGImage.
Target FindLayer(HWND wnd, int32_t index) noexcept {
    core::TSkinor* ui = core::RequireUI(wnd);
    return {ui, ui ? core::RequireLayer(*ui, index) : nullptr};
}

void InvalidateElement(const Target& t) noexcept {
    RECT r = core::ElementRect(*t.e);
    platform::Invalidate(t.ui->Wnd, &r);
}

}  // namespace

bool SetImgVisible(HWND wnd, int32_t index, bool visible) {
    Target t = Find(wnd, index);
    if (!t) return false;
    t.e->Visible = visible;
    core::MarkGeometryChanged(*t.ui);
    render::Compose(*t.ui);
    InvalidateElement(t);
    return true;
}

bool GetImgChecked(HWND wnd, int32_t index) {
    Target t = Find(wnd, index);
    return t && t.e->Checked;
}

bool SetImgChecked(HWND wnd, int32_t index, bool checked) {
    Target t = Find(wnd, index);
    if (!t) return false;
    t.e->Checked = checked;
    render::ShowState(*t.ui, index);
    InvalidateElement(t);
    return true;
}

bool SetImgPosition(HWND wnd, int32_t index, int32_t left, int32_t top) {
    Target t = FindLayer(wnd, index);
    if (!t) return false;
    InvalidateElement(t);
    t.e->Left = left;
    t.e->Top = top;
    core::MarkGeometryChanged(*t.ui);
    InvalidateElement(t);
    return true;
}

bool SetImgEnabled(HWND wnd, int32_t index, bool enabled) {
    Target t = Find(wnd, index);
    if (!t) return false;
    t.e->Enabled = enabled;
    t.e->State = enabled ? core::isNormal : core::isDisabled;
    render::ShowState(*t.ui, index);
    InvalidateElement(t);
    return true;
}

bool SetImgAlpha(HWND wnd, int32_t index, float alpha) {
    Target t = Find(wnd, index);
    if (!t) return false;
    t.e->Attributes.reset();
    t.e->Attributes = MakeAlphaAttributes(alpha);
    t.e->Alpha = alpha;
    render::RenderLayer(*t.ui, index);
    InvalidateElement(t);
    return true;
}

bool SetImgEvents(HWND wnd, int32_t index, core::ClickProc callback) {
    Target t = Find(wnd, index);
    if (!t) return false;
    t.e->OnClick = callback;
    return true;
}

bool SetSkinorEvents(HWND wnd, core::ShowProc callback) {
    core::TSkinor* ui = core::RequireUI(wnd);
    if (!ui) return false;
    ui->OnShow = callback;
    return true;
}

}  // namespace layers
