// Hints: a standard tooltip for the element the pointer rests on, with the
// text SetImgText gave it (the hint bit). One tooltip control per window,
// made when the pointer first comes onto an element with a hint; it times its
// showing from the pointer messages the window procedure relays to it and
// asks the window for its text when it shows.
#pragma once

#include "core/records.h"

namespace input {

// The pointer came onto element `index` (kNoIndex: it left the window).
void HintFollowsHover(core::TSkinor& ui, int32_t index);
// A pointer message of the window, for the tooltip's timing.
void RelayToHint(core::TSkinor& ui, UINT msg, WPARAM wp, LPARAM lp) noexcept;
// WM_NOTIFY from the window's tooltip asking for its text: answered with the
// hovered element's hint, in the character set asked for. False for any
// other notification.
bool AnswerHintText(core::TSkinor& ui, LPARAM lp);

}  // namespace input
