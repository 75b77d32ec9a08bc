// The focus frame follows the keyboard focus onto stand-ins: a hook of the
// attaching thread hears of every focus change (HCBT_SETFOCUS comes before
// the focus moves and names the window that gains it), and the window's UI
// state says whether focus cues show yet.
#pragma once

#include "core/records.h"
#include "platform/win32.h"

namespace input {

// Hooks the calling thread once, at the first attach on it.
void WatchFocus() noexcept;
// Unhooks: when the last window is retired, and when the library is unloaded.
void StopWatchingFocus() noexcept;

// The frame goes to the layer `focus` stands in for (none when it stands in
// for none); the cues are read from the window's UI state when it comes to
// one. Composes and repaints what changed.
void FollowFocus(core::TSkinor& ui, HWND focus, platform::FpuShield& fpu);
// The window's UI state changed (WM_UPDATEUISTATE has reached its own
// procedure): the frame shows or hides with the focus cues.
void FollowCues(core::TSkinor& ui, platform::FpuShield& fpu);

}  // namespace input
