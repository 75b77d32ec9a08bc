// The registry of skinned windows (a doubly linked list in attach order, and
// an index by window handle) and the process-wide state shared by the exports
// and the window procedure.
#pragma once

#include <unordered_map>

#include "core/records.h"

namespace core {

using TrackMouseEventFn = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);

struct ProcessState {
    TSkinor* UIFirst = nullptr;
    TSkinor* UILast = nullptr;
    // Every registered record by its window: the window procedure finds its
    // record in one look-up for every message.
    std::unordered_map<HWND, TSkinor*> ByWindow;
    TrackMouseEventFn TrackMouseEventProc = nullptr;
    ULONG_PTR GdiplusToken = 0;
    bool GdiplusRunning = false;
    uint32_t NextSerial = 1;
    // The notification a skinned window posts itself when shown, carrying its
    // record's serial: a registered message, so that it means nothing to a
    // window's own procedure (the window class is the host's, and so are its
    // WM_USER values). Registered by the first attach; 0 until then, and if
    // registering fails, in which case nothing is posted.
    UINT ShownMessage = 0;
    // The hook through which the focus frame follows the keyboard focus, on
    // the thread of the first attach; none while no window is attached.
    platform::ThreadHook FocusHook;
};

ProcessState& Process() noexcept;

TSkinor* FindUI(HWND wnd) noexcept;
// FindUI for a window the script passed: an unknown one also writes a
// diagnostic, the call being refused.
TSkinor* RequireUI(HWND wnd) noexcept;
// True while `ui` is still the record registered for `wnd`, with this serial;
// `ui` may have been freed (it is compared, not read, until found).
bool IsLive(HWND wnd, const TSkinor* ui, uint32_t serial) noexcept;
// Registers a record at the end of the list; throws when the index has no
// memory for it, registering nothing.
void Append(TSkinor* ui);
void Unlink(TSkinor* ui) noexcept;

}  // namespace core
