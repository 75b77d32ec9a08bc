// The window's back buffer: making it, composing it, painting it.
#pragma once

#include "core/records.h"

namespace render {

// Makes a new, transparent back buffer of the window's outer size; every
// element's cached frame is dropped.
void RebuildBackBuffer(core::TSkinor& ui);

// Fills the buffer with the window colour and draws the visible elements'
// frames, lowest first. False when there is no buffer yet.
bool Compose(core::TSkinor& ui);

// WM_ERASEBKGND: the buffer painted onto a device context at the client origin.
void PaintBackBuffer(const core::TSkinor& ui, HDC dc);

}  // namespace render
