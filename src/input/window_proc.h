// The window procedure that attaching puts in place of a window's own.
#pragma once

#include <windows.h>

namespace input {

LRESULT CALLBACK SkinWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;

}  // namespace input
