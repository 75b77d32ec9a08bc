// The property setters: visibility, checked state, position, enabled state,
// opacity and callbacks. Each is one edit of the element, then what the
// change needs drawn.
#include "core/edit.h"
#include "core/registry.h"
#include "layers/layers.h"
#include "render/compose.h"
#include "render/frame.h"

namespace layers {
namespace {

// Null stands for both an unknown window and a refused index, so callers need one test; the window
// is looked up first because the index is checked against it.
core::TSkinor* FindElement(HWND wnd, int32_t index) noexcept {
    core::TSkinor* ui = core::RequireUI(wnd);
    return ui && core::RequireElement(*ui, index) ? ui : nullptr;
}

// The background moves only with SetBGImage.
core::TSkinor* FindLayer(HWND wnd, int32_t index) noexcept {
    core::TSkinor* ui = core::RequireUI(wnd);
    return ui && core::RequireLayer(*ui, index) ? ui : nullptr;
}

}  // namespace

bool SetImgVisible(HWND wnd, int32_t index, bool visible) {
    core::TSkinor* ui = FindElement(wnd, index);
    if (!ui) return false;
    // The temporary edit ends with this statement, so it is closed before Compose runs. The
    // element's own rendering is not redone.
    core::Edit(*ui, index, core::kVisibility)->Visible = visible;
    render::Compose(*ui);
    return true;
}

bool GetImgChecked(HWND wnd, int32_t index) {
    core::TSkinor* ui = FindElement(wnd, index);
    // False also answers a failed lookup, so a caller cannot tell that from an unchecked element.
    return ui && core::Element(*ui, index)->Checked;
}

bool SetImgChecked(HWND wnd, int32_t index, bool checked) {
    core::TSkinor* ui = FindElement(wnd, index);
    if (!ui) return false;
    core::Edit(*ui, index, core::kState)->Checked = checked;
    render::RenderLayer(*ui, index);
    return true;
}

bool SetImgPosition(HWND wnd, int32_t index, int32_t left, int32_t top) {
    core::TSkinor* ui = FindLayer(wnd, index);
    if (!ui) return false;
    // This edit stays open until the return, as no render call follows that would need it closed.
    core::Edit l(*ui, index, core::kPlace);
    l->Left = left;
    l->Top = top;
    return true;
}

bool SetImgEnabled(HWND wnd, int32_t index, bool enabled) {
    core::TSkinor* ui = FindElement(wnd, index);
    if (!ui) return false;
    {
        core::Edit e(*ui, index, core::kState);
        e->Enabled = enabled;
        // Enabling gives isNormal whatever State held before; Checked is left as it was.
        e->State = enabled ? core::isNormal : core::isDisabled;
    }
    render::RenderLayer(*ui, index);
    return true;
}

bool SetImgAlpha(HWND wnd, int32_t index, float alpha) {
    core::TSkinor* ui = FindElement(wnd, index);
    if (!ui) return false;
    // Made before the edit opens, so that a failure here leaves the element's old opacity whole.
    // At alpha 0.5 the matrix turns a pixel alpha of 200 into 100.
    platform::ImageAttributes attributes = MakeAlphaAttributes(alpha);
    {
        core::Edit e(*ui, index, core::kLook);
        e->Attributes = std::move(attributes);
        // Attributes and Alpha hold the same factor and must change together.
        e->Alpha = alpha;
    }
    render::RenderLayer(*ui, index);
    return true;
}

bool SetImgEvents(HWND wnd, int32_t index, core::ClickProc callback) {
    core::TSkinor* ui = FindElement(wnd, index);
    if (!ui) return false;
    core::Edit(*ui, index, core::kEvents)->OnClick = callback;
    return true;
}

bool SetSkinorEvents(HWND wnd, core::ShowProc callback) {
    core::TSkinor* ui = core::RequireUI(wnd);
    if (!ui) return false;
    // The callback belongs to the window, not to an element, so no edit is opened.
    ui->OnShow = callback;
    return true;
}

}  // namespace layers
