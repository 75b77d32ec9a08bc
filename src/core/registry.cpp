// Registry list operations.
#include "core/registry.h"

#include "platform/diagnostics.h"

namespace core {

ProcessState& Process() noexcept {
    static ProcessState state;
    return state;
}

TSkinor* FindUI(HWND wnd) noexcept {
    for (TSkinor* ui = Process().UIFirst; ui; ui = ui->Next)
        if (ui->Wnd == wnd) return ui;
    return nullptr;
}

TSkinor* RequireUI(HWND wnd) noexcept {
    TSkinor* ui = FindUI(wnd);
    if (!ui) platform::Diagnose("window 0x%X is not attached", unsigned(uintptr_t(wnd)));
    return ui;
}

bool IsLive(const TSkinor* ui, uint32_t serial) noexcept {
    for (TSkinor* p = Process().UIFirst; p; p = p->Next)
        if (p == ui) return p->Serial == serial;
    return false;
}

void Append(TSkinor* ui) noexcept {
    ProcessState& ps = Process();
    if (!ps.UIFirst) ps.UIFirst = ui;
    if (ps.UILast) ps.UILast->Next = ui;
    ui->Prev = ps.UILast;
    ui->Next = nullptr;
    ps.UILast = ui;
}

void Unlink(TSkinor* ui) noexcept {
    ProcessState& ps = Process();
    if (ui->Prev)
        ui->Prev->Next = ui->Next;
    else
        ps.UIFirst = ui->Next;
    if (ui->Next)
        ui->Next->Prev = ui->Prev;
    else
        ps.UILast = ui->Prev;
    ui->Prev = ui->Next = nullptr;
}

}  // namespace core
