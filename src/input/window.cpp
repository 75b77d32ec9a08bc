// The end of a record's life: one retirement for detaching, teardown and a
// window destroyed while attached.
#include "input/window.h"

#include "core/edit.h"
#include "core/registry.h"
#include "input/focus.h"

namespace input::retirement {

void Unregister(core::TSkinor* ui) noexcept {
    core::Unlink(ui);
    if (!core::Process().UIFirst) StopWatchingFocus();
}

void RestoreAndRelease(core::TSkinor* ui) noexcept {
    if (ui->OldWndProc) platform::ReplaceWindowProc(ui->Wnd, ui->OldWndProc, ui->Unicode);
    auto release = [ui](int32_t index) {
        core::ReleasePicture(*ui, index);
        render::ReleaseFrames(*ui, index);
        core::ReleaseLook(*ui, index);
    };
    for (size_t i = ui->Layers.size(); i-- > 0;) release(int32_t(i));
    release(core::kBackgroundIndex);
    render::ReleaseBackBuffer(*ui);
    delete &WindowOf(*ui);
}

}  // namespace input::retirement
