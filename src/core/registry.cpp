// Registry list and index operations.
#include "core/registry.h"

#include "platform/diagnostics.h"

namespace core {

ProcessState& Process() noexcept {
    static ProcessState state;
    return state;
}

TSkinor* FindUI(HWND wnd) noexcept {
    const auto& index = Process().ByWindow;
    auto it = index.find(wnd);
    return it == index.end() ? nullptr : it->second;
}

TSkinor* RequireUI(HWND wnd) noexcept {
    TSkinor* ui = FindUI(wnd);
    if (!ui) platform::Diagnose("window 0x%X is not attached", unsigned(uintptr_t(wnd)));
    return ui;
}

// The pointer alone is not enough, since a new record may reuse a freed address; the serial is
// read from the registered record, never through `ui`.
bool IsLive(HWND wnd, const TSkinor* ui, uint32_t serial) noexcept {
    const TSkinor* now = FindUI(wnd);
    return now == ui && now && now->Serial == serial;
}

// The index comes first because only it can throw; the links after it cannot fail.
void Append(TSkinor* ui) {
    ProcessState& ps = Process();
    ps.ByWindow.emplace(ui->Wnd, ui);
    if (!ps.UIFirst) ps.UIFirst = ui;
    if (ps.UILast) ps.UILast->Next = ui;
    ui->Prev = ps.UILast;
    ui->Next = nullptr;
    ps.UILast = ui;
}

// The record is taken out but not freed, and its links are cleared, so a loop over the list must
// read Next beforehand. The index entry goes only if it still names this record.
void Unlink(TSkinor* ui) noexcept {
    ProcessState& ps = Process();
    if (auto it = ps.ByWindow.find(ui->Wnd); it != ps.ByWindow.end() && it->second == ui)
        ps.ByWindow.erase(it);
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
