// The window's back buffer: making it, composing it, painting it.
#pragma once

#include "core/records.h"

namespace render {

// Makes a new, transparent back buffer of the window's outer size; every
// element's cached frame is dropped.
void RebuildBackBuffer(core::TSkinor& ui);

// Fills the buffer with the window colour and draws the visible elements'
// frames, lowest first. False when there is no buffer yet; true, drawing
// nothing, for a buffer made for a size that holds no pixels.
// Only what the edits since the last composition noted is composed again:
// the rectangles an element left or came to or changed in, each with the
// fill, the background and every visible element that meets it, lowest
// first. The buffer's pixels are those of a whole composition.
bool Compose(core::TSkinor& ui);
// The same, composing the whole buffer when `whole` is true.
bool Compose(core::TSkinor& ui, bool whole);

// WM_ERASEBKGND: the buffer painted onto a device context at the client
// origin; a buffer that was not composed since it was made paints nothing.
void PaintBackBuffer(const core::TSkinor& ui, HDC dc);

// The pieces of composition, for tests and the benchmark.
// A straight-alpha pixel `s` blended over an opaque pixel `d`.
uint32_t BlendOver(uint32_t d, uint32_t s) noexcept;
// Draws a frame with its pixel (0, 0) at (left, top) of a width x height
// opaque buffer (rows from the top, no gaps), clipped to the buffer.
void DrawFrame(uint32_t* buffer, int32_t width, int32_t height, const platform::FrameCacheData& f,
               int32_t left, int32_t top) noexcept;
// Fills the buffer with `fill` and draws the background frame over it (none
// for nullptr), in one pass: fill only where the frame leaves pixels to show.
void FillAndDrawBackground(uint32_t* buffer, int32_t width, int32_t height, uint32_t fill,
                           const platform::FrameCacheData* bg, int32_t left, int32_t top) noexcept;
// The same two, touching only the pixels within `clip`.
void DrawFrameIn(uint32_t* buffer, int32_t width, int32_t height,
                 const platform::FrameCacheData& f, int32_t left, int32_t top, RECT clip) noexcept;
void FillAndDrawBackgroundIn(uint32_t* buffer, int32_t width, int32_t height, uint32_t fill,
                             const platform::FrameCacheData* bg, int32_t left, int32_t top,
                             RECT clip) noexcept;

}  // namespace render
