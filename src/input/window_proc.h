// The window procedure that attaching puts in place of a window's own.
#pragma once

#include <windows.h>

namespace input {

// Posted by a skinned window to itself when shown; consumed, never passed on.
constexpr UINT WM_UI_SHOWN = WM_USER + 801;

LRESULT CALLBACK SkinWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

}  // namespace input
