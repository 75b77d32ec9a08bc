// The budget of kept frames across every window of the process.
#include "render/kept.h"

#include <algorithm>

#include "core/registry.h"

namespace render {
namespace {

// Charges each filled slot for the bytes its frame holds and empties slots once the sum passes the
// budget. NoteKept stores the charge in the slot and NoteUnkept takes that same number back, so
// the one ledger follows the slots without recounting them. Noting a frame evicts nothing: the
// budget holds again only after EnforceKeptBudget, which walks the windows from UIFirst.
struct Account {
    uint64_t bytes = 0;
    uint64_t budget = kKeptBudgetBytes;
    uint32_t clock = 0;
};

Account& Ledger() noexcept {
    static Account a;
    return a;
}

uint32_t SlotBytes(const ElementFrames& fr, size_t slot) noexcept {
    uint64_t n = 0;
    // One copy of the pixels either way: a cache shares its parked bitmap's.
    if (const platform::FrameCacheData* c = fr.KeptCaches[slot].get())
        n = sizeof(*c) + uint64_t(c->pixels.size()) * sizeof(uint32_t) +
            uint64_t(c->runs.capacity()) * sizeof(platform::FrameCacheData::Run) +
            uint64_t(c->rowRuns.capacity()) * sizeof(uint32_t);
    else if (fr.KeptBitmaps[slot])
        n = uint64_t(fr.KeptBitmaps[slot].Pixels().size()) * sizeof(uint32_t);
    // Capped to 32 bits; the capped number is both added and later subtracted, so the account
    // still balances.
    return uint32_t(n > UINT32_MAX ? UINT32_MAX : n);
}

// Calls f(frames, visible) for every element's frames of every window.
template <typename F>
void EachElement(F&& f) noexcept {
    for (core::TSkinor* ui = core::Process().UIFirst; ui; ui = ui->Next) {
        Canvas& c = CanvasOf(*ui);
        f(c.Background, ui->Background.Visible);
        const size_t n = std::min(c.Layers.size(), ui->Layers.size());
        for (size_t i = 0; i < n; ++i) f(c.Layers[i], ui->Layers[i].Visible);
    }
}

}  // namespace

uint64_t KeptBytes() noexcept { return Ledger().bytes; }

uint64_t KeptBudget() noexcept { return Ledger().budget; }

void SetKeptBudget(uint64_t bytes) noexcept {
    Ledger().budget = bytes;
    EnforceKeptBudget();
}

void NoteKept(ElementFrames& fr, size_t slot) noexcept {
    Account& a = Ledger();
    // The slot's previous charge comes off first: refilling it from 100 to 300 bytes raises the
    // sum by 200, not 300.
    a.bytes -= fr.KeptBytes[slot];
    fr.KeptBytes[slot] = SlotBytes(fr, slot);
    fr.KeptSince[slot] = ++a.clock;
    a.bytes += fr.KeptBytes[slot];
}

void DropKeptSlot(ElementFrames& fr, size_t slot) noexcept {
    NoteUnkept(fr, slot);
    fr.KeptCaches[slot].reset();
    fr.KeptBitmaps[slot].reset();
    fr.KeptCovered[slot] = RECT{};
}

void NoteUnkept(ElementFrames& fr, size_t slot) noexcept {
    Ledger().bytes -= fr.KeptBytes[slot];
    // With the charge at 0, a second call subtracts nothing and the search for a victim passes the
    // slot over.
    fr.KeptBytes[slot] = 0;
    fr.KeptSince[slot] = 0;
}

void EnforceKeptBudget() noexcept {
    while (Ledger().bytes > Ledger().budget) {
        // The victim: a hidden element's frame before any shown one, the one
        // put aside longest ago among them.
        ElementFrames* victim = nullptr;
        size_t victimSlot = 0;
        bool victimHidden = false;
        uint32_t victimSince = UINT32_MAX;
        EachElement([&](ElementFrames& fr, bool visible) {
            for (size_t s = 0; s < fr.KeptBytes.size(); ++s) {
                if (!fr.KeptBytes[s]) continue;
                const bool hidden = !visible;
                // With a shown frame at 3 and hidden ones at 9 and 7, the order of dropping is 7,
                // 9, 3.
                if (victim && (hidden < victimHidden ||
                               (hidden == victimHidden && fr.KeptSince[s] >= victimSince)))
                    continue;
                victim = &fr;
                victimSlot = s;
                victimHidden = hidden;
                victimSince = fr.KeptSince[s];
            }
        });
        // No charged slot was found, so nothing can lower the sum; without this exit the loop
        // would not end.
        if (!victim) return;
        DropKeptSlot(*victim, victimSlot);
    }
}

void DropEveryKeptFrame() noexcept {
    EachElement([](ElementFrames& fr, bool) {
        // A slot charged 0 bytes may still hold a cache or bitmap, so those are tested as well.
        for (size_t s = 0; s < fr.KeptBytes.size(); ++s)
            if (fr.KeptBytes[s] || fr.KeptCaches[s] || fr.KeptBitmaps[s]) DropKeptSlot(fr, s);
    });
}

}  // namespace render
