// The registry of skinned windows (a doubly linked list in attach order) and
// the process-wide state shared by the exports and the window procedure.
#pragma once

#include "core/records.h"

namespace core {

using TrackMouseEventFn = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);

struct ProcessState {
    TSkinor* UIFirst = nullptr;
    TSkinor* UILast = nullptr;
    TrackMouseEventFn TrackMouseEventProc = nullptr;
    ULONG_PTR GdiplusToken = 0;
    bool GdiplusRunning = false;
    uint32_t NextSerial = 1;
};

ProcessState& Process() noexcept;

TSkinor* FindUI(HWND wnd) noexcept;
// FindUI for a window the script passed: an unknown one also writes a
// diagnostic, the call being refused.
TSkinor* RequireUI(HWND wnd) noexcept;
// True while the record at this address is still the one with this serial.
bool IsLive(const TSkinor* ui, uint32_t serial) noexcept;
void Append(TSkinor* ui) noexcept;
void Unlink(TSkinor* ui) noexcept;

}  // namespace core
