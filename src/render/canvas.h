// What rendering keeps of a window: each element's frames and the back
// buffer with composition's notes. It lives beside the window's model in the
// window object and belongs to this room alone.
#pragma once

#include <array>
#include <vector>

#include "core/records.h"
#include "render/rect_index.h"

namespace render {

// One element's rendered frames.
struct ElementFrames {
    // The part of the current frame that is rendered, caption included, in
    // PixelFormat32bppARGB: a GDI+ bitmap over pixels of the library's own,
    // and the same pixels cut into runs for composition (no runs until a
    // composition needs them). Only what the back buffer can show is
    // rendered: Covered is that part in frame coordinates ((0, 0) the
    // element's top-left corner, the whole frame Width x Height), and
    // FrameBitmap's pixel (0, 0) is frame pixel (Covered.left, Covered.top).
    // An element that the buffer cannot show at all has an empty Covered and
    // no FrameBitmap.
    platform::PixelBitmap FrameBitmap;
    platform::FrameCache FrameCache;
    RECT Covered{};
    // The size of the whole frame: the element's when it was rendered.
    int32_t Width = 0;
    int32_t Height = 0;
    // The frames of other frame indexes shown since the look last changed,
    // kept for reuse, each with the part it holds. A slot holds the frame's
    // cache with its bitmap parked in it when composition made one, else the
    // bitmap: either way one object and one copy of the pixels, and a frame
    // that comes back is switched to without anything made.
    std::array<platform::PixelBitmap, 8> KeptBitmaps;
    std::array<platform::FrameCache, 8> KeptCaches;
    // What each kept slot holds in bytes (0 for an empty slot) and when it was
    // put aside, for the process's budget of kept frames (render/kept.h).
    std::array<uint32_t, 8> KeptBytes{};
    std::array<uint32_t, 8> KeptSince{};
    std::array<RECT, 8> KeptCovered{};
    // The element's LookStamp and PieceStamp the frames were drawn for (0:
    // none), the frame index FrameBitmap holds (-1: none), and whether it was
    // drawn with a caption: a caption set on a frame drawn without one is
    // drawn onto it.
    uint32_t Look = 0;
    uint32_t Piece = 0;
    int8_t Current = -1;
    bool Captioned = false;
};

struct Canvas {
    // The back buffer's pixels; BackBuffer is a GDI+ bitmap over them, listed
    // after them so that it goes first.
    platform::DibSection BackPixels;
    platform::Bitmap BackBuffer;
    int32_t BufWidth = 0;
    int32_t BufHeight = 0;
    // RebuildBackBuffer has run, even when no pixels could be had for the
    // window's size; Compose has composed the buffer since; nothing has been
    // written into the buffer since it was made (it is transparent).
    bool BackBufferMade = false;
    bool BackComposed = false;
    bool BackUntouched = false;
    // What the buffer was composed with besides the elements.
    COLORREF ComposedColor = 0;
    size_t ComposedLayers = 0;
    ElementFrames Background;
    // One per layer, by index; shorter than the list of layers until each
    // layer has been rendered.
    std::vector<ElementFrames> Layers;
    // Every visible layer's rectangle within the buffer, filed for
    // composition to find the layers under a changed rectangle: the window's
    // HitGeneration and each layer's HitStamp it was filed for (a layer's
    // place, size and visibility raise its stamp), and the numbers one query
    // found.
    RectIndex Filed;
    std::vector<uint32_t> FiledStamps;
    uint32_t FiledGeneration = 0;
    bool FiledMade = false;
    std::vector<uint32_t> Under;
    // The layer the focus frame is drawn on (kNoIndex: none), and whether the
    // window's UI state hides it for now.
    int32_t FocusRing = core::kNoIndex;
    bool FocusCuesHidden = false;
};

// The window object up to this room: the model and its canvas. Made only as
// the whole window object (input::SkinnedWindow).
class PaintedWindow : public core::TSkinor {
public:
    Canvas canvas;

protected:
    PaintedWindow() = default;
    ~PaintedWindow() = default;
};

inline Canvas& CanvasOf(core::TSkinor& ui) noexcept { return static_cast<PaintedWindow&>(ui).canvas; }
inline const Canvas& CanvasOf(const core::TSkinor& ui) noexcept {
    return static_cast<const PaintedWindow&>(ui).canvas;
}

// An element's frames, or nullptr for a layer never rendered or an index
// outside the convention.
ElementFrames* FramesOf(core::TSkinor& ui, int32_t index) noexcept;
const ElementFrames* FramesOf(const core::TSkinor& ui, int32_t index) noexcept;

// The frames of an element of this window given by reference.
inline ElementFrames* FramesOf(core::TSkinor& ui, const core::TGPImgRec& e) noexcept {
    if (&e == &ui.Background) return FramesOf(ui, core::kBackgroundIndex);
    if (ui.Layers.empty()) return nullptr;
    return FramesOf(ui, int32_t(&e - &ui.Layers[0]));
}

// Releases the element's frames in the order detaching and teardown use:
// FrameCache, FrameBitmap, then the kept frames.
void ReleaseFrames(core::TSkinor& ui, int32_t index) noexcept;
void ReleaseFrames(ElementFrames& fr) noexcept;
// Releases what is left of the canvas after its elements' frames: frames of
// layers taken back since (a creation that failed halfway), then the back
// buffer, its GDI+ bitmap first.
void ReleaseBackBuffer(core::TSkinor& ui) noexcept;

}  // namespace render
