// Attaching, detaching and tearing down, and what loading and unloading the
// library do.
#pragma once

#include "core/records.h"

namespace api {

bool Attach(HWND wnd, bool draggable, core::TColor color);
bool Detach(HWND wnd, platform::FpuShield& fpu) noexcept;
bool Uninit() noexcept;

// DLL_PROCESS_ATTACH: takes _TrackMouseEvent from comctl32 if the process has
// already loaded it; never loads comctl32 and never touches GDI+.
void OnProcessAttach() noexcept;
// DLL_PROCESS_DETACH through FreeLibrary: the host still owns windows whose
// procedure would point into unloaded code, so each gets its own back. Nothing
// else happens there: GDI+ must not be called under the loader lock.
void OnFreeLibrary() noexcept;

}  // namespace api
