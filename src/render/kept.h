// The process's budget of kept frames: the frames of other states that
// elements keep for reuse hold at most this many bytes, in every window
// together. Past it, kept frames of hidden elements go first, then the least
// recently put aside; an element's current frame is never dropped.
#pragma once

#include <cstdint>

#include "render/canvas.h"

namespace render {

constexpr uint64_t kKeptBudgetBytes = uint64_t(32) << 20;

// The budget in force: kKeptBudgetBytes unless set otherwise (tests set a
// small one to exercise it with small frames). Setting it enforces it.
uint64_t KeptBudget() noexcept;
void SetKeptBudget(uint64_t bytes) noexcept;

// Bytes held in kept frames now, in every window.
uint64_t KeptBytes() noexcept;

// Slot `slot` of `fr` has just been filled (after its bitmap or cache moved
// in) or is about to be emptied: the budget's account follows.
void NoteKept(ElementFrames& fr, size_t slot) noexcept;
void NoteUnkept(ElementFrames& fr, size_t slot) noexcept;
// Empties slot `slot` of `fr`: its frame goes, and the account with it.
void DropKeptSlot(ElementFrames& fr, size_t slot) noexcept;

// Drops kept frames, in every window, until the budget holds.
void EnforceKeptBudget() noexcept;
// Drops every kept frame of every window: the memory they hold is wanted for
// a current frame.
void DropEveryKeptFrame() noexcept;

}  // namespace render
