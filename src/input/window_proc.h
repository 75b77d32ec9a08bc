// The window procedure that attaching puts in place of a window's own.
#pragma once

#include <windows.h>

namespace input {

LRESULT CALLBACK SkinWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

// When the script's calls are done: each window whose edits may have changed
// what lies under its pointer posts itself a notification to look at the
// pointer and the focus again, once, when the host's message loop next runs.
void LookAgainAfterCalls() noexcept;

}  // namespace input
