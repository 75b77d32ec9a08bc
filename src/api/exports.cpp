// The extern "C" shims; names and ordinals are in Skinor.def. Single arguments
// become floats inside the guarded bodies only.
#include "api/exports.h"

#include "api/boundary.h"
#include "api/lifecycle.h"
#include "core/registry.h"
#include "layers/layers.h"
#include "platform/diagnostics.h"
#include "render/compose.h"

using api::AsBool;
using api::Guarded;

extern "C" {

// Composes the window's pending edits. The result is 0 both for a window without a skin and for a
// skin with nothing to show; only the second is diagnosed here.
uint8_t __stdcall ApplyChanges(HWND wnd) {
    return Guarded<uint8_t>("ApplyChanges", 0, [&] {
        core::TSkinor* ui = core::RequireUI(wnd);
        if (!ui) return AsBool(false);
        if (render::Compose(*ui)) return AsBool(true);
        // Runs inside Guarded's diagnostic scope, so the message carries the export's name without
        // repeating it.
        platform::Diagnose(
            "nothing to compose yet: the window has no background picture and no layer");
        return AsBool(false);
    });
}

// sizeMode and kind go on as raw bytes; this shim does not check their range.
uint8_t __stdcall SetImgBounds(HWND wnd, int32_t index, int32_t left, int32_t top, int32_t width,
                               int32_t height, int32_t srcLeft, int32_t srcTop, int32_t hitMargin,
                               uint8_t sizeMode, uint8_t kind) {
    return Guarded<uint8_t>("SetImgBounds", 0, [&] {
        return AsBool(layers::SetImgBounds(wnd, index, left, top, width, height, srcLeft, srcTop,
                                           hitMargin, sizeMode, kind));
    });
}

uint8_t __stdcall SetImgAlpha(HWND wnd, int32_t index, api::Single alpha) {
    // Value() is called inside the body, where Guarded has already masked floating-point
    // exceptions. Reading the float outside the lambda would lose that.
    return Guarded<uint8_t>("SetImgAlpha", 0, [&] {
        return AsBool(layers::SetImgAlpha(wnd, index, alpha.Value()));
    });
}

uint8_t __stdcall SetImgPosition(HWND wnd, int32_t index, int32_t left, int32_t top) {
    return Guarded<uint8_t>("SetImgPosition", 0,
                            [&] { return AsBool(layers::SetImgPosition(wnd, index, left, top)); });
}

// Any non-zero byte counts as checked, so 0xFF works as well as 1, and the layer code sees a plain
// bool.
uint8_t __stdcall SetImgChecked(HWND wnd, int32_t index, uint8_t checked) {
    return Guarded<uint8_t>("SetImgChecked", 0,
                            [&] { return AsBool(layers::SetImgChecked(wnd, index, checked != 0)); });
}

// A result of 0 is ambiguous: the layer may be unchecked, or the call may have failed with an
// exception.
uint8_t __stdcall GetImgChecked(HWND wnd, int32_t index) {
    return Guarded<uint8_t>("GetImgChecked", 0,
                            [&] { return AsBool(layers::GetImgChecked(wnd, index)); });
}

// The state change may invalidate the window; Guarded flushes that after the body, once for the
// whole call.
uint8_t __stdcall SetImgEnabled(HWND wnd, int32_t index, uint8_t enabled) {
    return Guarded<uint8_t>("SetImgEnabled", 0,
                            [&] { return AsBool(layers::SetImgEnabled(wnd, index, enabled != 0)); });
}

uint8_t __stdcall SetImgVisible(HWND wnd, int32_t index, uint8_t visible) {
    return Guarded<uint8_t>("SetImgVisible", 0,
                            [&] { return AsBool(layers::SetImgVisible(wnd, index, visible != 0)); });
}

// Only hands the pointer on; the callback is not invoked by this shim.
uint8_t __stdcall SetImgEvents(HWND wnd, int32_t index, core::ClickProc callback) {
    return Guarded<uint8_t>("SetImgEvents", 0,
                            [&] { return AsBool(layers::SetImgEvents(wnd, index, callback)); });
}

// colors points to a table, not a single record; callers here pass eight entries, four states
// unchecked and then checked. The font size is read as a float only inside the body, and gdiText
// is reduced to a bool there.
uint8_t __stdcall SetImgText(HWND wnd, int32_t index, const char* text, int32_t textLeft,
                             int32_t textTop, int32_t textWidth, int32_t textHeight,
                             int32_t hAlign, int32_t vAlign, const char* fontName,
                             api::Single fontSize, int32_t style, const core::TCaptionColor* colors,
                             uint8_t gdiText) {
    return Guarded<uint8_t>("SetImgText", 0, [&] {
        return AsBool(layers::SetImgText(wnd, index, text, textLeft, textTop, textWidth,
                                         textHeight, hAlign, vAlign, fontName, fontSize.Value(),
                                         style, colors, gdiText != 0));
    });
}

// The failure value is -1 because 0 is a valid index, that of the first layer. The result is
// passed through as it is, without AsBool, and callers use it to address the layer afterwards.
int32_t __stdcall AddImgToLayers(HWND wnd, const char* fileName, int32_t left, int32_t top,
                                 int32_t width, int32_t height, int32_t srcLeft, int32_t srcTop,
                                 int32_t hitMargin, uint8_t sizeMode, uint8_t kind,
                                 uint8_t visible, uint8_t enabled, api::Single alpha,
                                 HCURSOR cursor) {
    return Guarded<int32_t>("AddImgToLayers", -1, [&] {
        return layers::AddImgToLayers(wnd, fileName, left, top, width, height, srcLeft, srcTop,
                                      hitMargin, sizeMode, kind, visible != 0, enabled != 0,
                                      alpha.Value(), cursor);
    });
}

// The background takes no index, source offset, hit margin, kind or enabled flag, unlike a layer,
// and it reports success as a Boolean.
uint8_t __stdcall SetBGImage(HWND wnd, const char* fileName, int32_t left, int32_t top,
                             int32_t width, int32_t height, uint8_t sizeMode, uint8_t visible,
                             api::Single alpha, HCURSOR cursor) {
    return Guarded<uint8_t>("SetBGImage", 0, [&] {
        return AsBool(layers::SetBGImage(wnd, fileName, left, top, width, height, sizeMode,
                                         visible != 0, alpha.Value(), cursor));
    });
}

uint8_t __stdcall SetSkinorEvents(HWND wnd, core::ShowProc callback) {
    return Guarded<uint8_t>("SetSkinorEvents", 0,
                            [&] { return AsBool(layers::SetSkinorEvents(wnd, callback)); });
}

// The failure value is 1, unlike the other exports, so an exception during the shutdown is
// diagnosed but the caller still gets true.
uint8_t __stdcall UninitSkinor() {
    return Guarded<uint8_t>("UninitSkinor", 1,
                            [&](platform::FpuShield& fpu) { return AsBool(api::Uninit(fpu)); });
}

uint8_t __stdcall DetachSkinor(HWND wnd) {
    return Guarded<uint8_t>("DetachSkinor", 0,
                            [&](platform::FpuShield& fpu) {
                                // Taking the shield as a parameter makes Guarded pass its own one
                                // in, so Detach can restore the host's control words around calls
                                // that reach the host's window procedures. A body without the
                                // parameter would compile too, but would have no shield to give.
                                return AsBool(api::Detach(wnd, fpu));
                            });
}

// Gives the window the skin that the other calls look up. draggable is reduced to a bool, while
// color is passed on unchanged.
uint8_t __stdcall AttachSkinor(HWND wnd, uint8_t draggable, core::TColor color) {
    return Guarded<uint8_t>("AttachSkinor", 0,
                            [&] { return AsBool(api::Attach(wnd, draggable != 0, color)); });
}

}  // extern "C"
