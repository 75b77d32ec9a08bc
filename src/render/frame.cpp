// RenderLayer: picture piece, alpha attributes and caption of one element,
// and the frames it has shown kept for reuse.
#include "render/frame.h"

#include <cmath>
#include <new>
#include <string>

#include "platform/diagnostics.h"
#include "render/canvas.h"
#include "render/geometry.h"
#include "render/kept.h"
#include "render/text_draw.h"

namespace render {
namespace {

// Frames larger than this are not kept for reuse: such an element keeps only
// its current frame and renders again when its state changes.
constexpr int64_t kKeepPixels = int64_t(4) << 20;

bool Whole(double v) noexcept { return std::floor(v) == v && std::fabs(v) < 2147483647.0; }

// Draws frame index f of the element into a new FrameBitmap.
void PaintFrame(const core::TGPImgRec& e, ElementFrames& fr, int f) {
    fr.FrameBitmap = platform::CreateBlankBitmap(e.Width, e.Height);
    const platform::Picture& picture = *e.SourceImage;
    SourceRect s = FrameSource(e.SizeMode, e.Kind, e.SrcLeft, e.SrcTop, e.Width, e.Height, f,
                               picture.Width(), picture.Height());
    // A piece shown at its own size through the identity matrix is a copy of
    // the picture's pixels wherever they are opaque or fully transparent; the
    // copy skips GDI+'s resampling, which costs as much as a bicubic stretch.
    bool oneToOne = e.Alpha == 1.0f && s.Width == double(e.Width) &&
                    s.Height == double(e.Height) && Whole(s.X) && Whole(s.Y);
    bool copied = oneToOne && platform::CopyPieceExactly(fr.FrameBitmap, picture, int32_t(s.X),
                                                         int32_t(s.Y));
    if (copied && e.Text.empty()) return;
    platform::Graphics g = platform::GraphicsOnBitmap(fr.FrameBitmap);
    platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
    if (!copied)
        platform::DrawImageRectRect(
            g, picture, {0.0f, 0.0f, float(e.Width), float(e.Height)},
            {float(s.X), float(s.Y), float(s.Width), float(s.Height)}, e.Attributes);
    if (!e.Text.empty()) DrawCaption(g, e, f);
}

void DropKept(ElementFrames& fr) noexcept {
    for (size_t i = 0; i < fr.KeptCaches.size(); ++i) {
        NoteUnkept(fr, i);
        fr.KeptCaches[i].reset();
        fr.KeptBitmaps[i].reset();
    }
}

// Draws the frame; when memory for it cannot be had, every kept frame of the
// process is given up and the frame drawn once more. A frame that still
// cannot be made is reported and fails the call: an element without its
// current frame would show nothing without a word.
void PaintCurrentFrame(const core::TGPImgRec& e, ElementFrames& fr, int f) {
    auto made = [&] {
        return fr.FrameBitmap || e.Width <= 0 || e.Height <= 0 ||
               int64_t(e.Width) * int64_t(e.Height) > int64_t(INT32_MAX) / 4;
    };
    try {
        PaintFrame(e, fr, f);
        if (made()) return;
    } catch (const std::bad_alloc&) {
    }
    fr.FrameBitmap.reset();
    DropEveryKeptFrame();
    PaintFrame(e, fr, f);
    if (made()) return;
    platform::Diagnose("no memory for a %d x %d frame", int(e.Width), int(e.Height));
    throw std::bad_alloc();
}

void DropAll(ElementFrames& fr) noexcept {
    fr.FrameCache.reset();
    fr.FrameBitmap.reset();
    DropKept(fr);
    fr.Look = 0;
    fr.Current = -1;
}

ElementFrames& EnsureFrames(core::TSkinor& ui, int32_t index) {
    Canvas& c = CanvasOf(ui);
    if (index == core::kBackgroundIndex) return c.Background;
    if (c.Layers.size() <= size_t(index)) c.Layers.resize(size_t(index) + 1);
    return c.Layers[size_t(index)];
}

// The frame shown is put aside (its cache alone when composition made one,
// since the bitmap can be made again from it) and frame f comes back from
// where it was kept, or is drawn.
void SwapFrame(const core::TGPImgRec& e, ElementFrames& fr, int f) {
    size_t c = size_t(fr.Current);
    if (fr.FrameCache)
        fr.KeptCaches[c] = std::move(fr.FrameCache);
    else
        fr.KeptBitmaps[c] = std::move(fr.FrameBitmap);
    NoteKept(fr, c);
    fr.FrameCache.reset();
    fr.FrameBitmap.reset();
    size_t n = size_t(f);
    NoteUnkept(fr, n);
    if (fr.KeptCaches[n]) {
        fr.FrameBitmap = platform::BitmapFromFrameCache(fr.KeptCaches[n]);
        if (fr.FrameBitmap) fr.FrameCache = std::move(fr.KeptCaches[n]);
        fr.KeptCaches[n].reset();
    } else if (fr.KeptBitmaps[n]) {
        fr.FrameBitmap = std::move(fr.KeptBitmaps[n]);
    }
    fr.Current = int8_t(f);
    if (!fr.FrameBitmap) PaintCurrentFrame(e, fr, f);
    EnforceKeptBudget();
}

}  // namespace

ElementFrames* FramesOf(core::TSkinor& ui, int32_t index) noexcept {
    Canvas& c = CanvasOf(ui);
    if (index == core::kBackgroundIndex) return &c.Background;
    if (index < 0 || size_t(index) >= c.Layers.size() || size_t(index) >= ui.Layers.size())
        return nullptr;
    return &c.Layers[size_t(index)];
}

const ElementFrames* FramesOf(const core::TSkinor& ui, int32_t index) noexcept {
    return FramesOf(const_cast<core::TSkinor&>(ui), index);
}

void ReleaseFrames(core::TSkinor& ui, int32_t index) noexcept {
    if (ElementFrames* fr = FramesOf(ui, index)) DropAll(*fr);
}

void ReleaseFrames(ElementFrames& fr) noexcept { DropAll(fr); }

void RenderLayer(core::TSkinor& ui, int32_t index) {
    const core::TGPImgRec* e = core::Element(ui, index);
    if (!e) return;
    ElementFrames& fr = EnsureFrames(ui, index);
    if (!e->SourceImage) {
        DropAll(fr);
        return;
    }
    const int f = FrameIndex(e->State, e->Checked);
    if (fr.Look != e->LookStamp || fr.Current < 0 || !fr.FrameBitmap) {
        DropAll(fr);
        PaintCurrentFrame(*e, fr, f);
        fr.Current = int8_t(f);
        fr.Look = e->LookStamp;
        return;
    }
    if (f == fr.Current) return;
    if (f < 0 || f > 7 || int64_t(e->Width) * int64_t(e->Height) > kKeepPixels) {
        fr.FrameCache.reset();
        fr.FrameBitmap.reset();
        fr.Current = -1;
        PaintCurrentFrame(*e, fr, f);
        fr.Current = int8_t(f);
        return;
    }
    SwapFrame(*e, fr, f);
}

}  // namespace render
