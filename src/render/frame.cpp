// RenderLayer and ShowState: picture piece, alpha attributes and caption of
// one element, and the frames it has shown kept for reuse.
#include "render/frame.h"

#include <cmath>
#include <string>

#include "render/geometry.h"
#include "render/text_draw.h"

namespace render {
namespace {

// Frames larger than this are not kept for reuse: such an element keeps only
// its current frame and renders again when its state changes.
constexpr int64_t kKeepPixels = int64_t(4) << 20;

bool Whole(double v) noexcept { return std::floor(v) == v && std::fabs(v) < 2147483647.0; }

// Draws frame index f of the element into a new FrameBitmap.
void PaintFrame(core::TGPImgRec& e, int f) {
    e.FrameBitmap = platform::CreateBlankBitmap(e.Width, e.Height);
    const platform::Picture& picture = *e.SourceImage;
    SourceRect s = FrameSource(e.SizeMode, e.Kind, e.SrcLeft, e.SrcTop, e.Width, e.Height, f,
                               picture.Width(), picture.Height());
    // A piece shown at its own size through the identity matrix is a copy of
    // the picture's pixels wherever they are opaque or fully transparent; the
    // copy skips GDI+'s resampling, which costs as much as a bicubic stretch.
    bool oneToOne = e.Alpha == 1.0f && s.Width == double(e.Width) &&
                    s.Height == double(e.Height) && Whole(s.X) && Whole(s.Y);
    bool copied = oneToOne && platform::CopyPieceExactly(e.FrameBitmap, picture, int32_t(s.X),
                                                         int32_t(s.Y));
    if (copied && e.Text.empty()) return;
    platform::Graphics g = platform::GraphicsOnBitmap(e.FrameBitmap);
    platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
    if (!copied)
        platform::DrawImageRectRect(
            g, picture, {0.0f, 0.0f, float(e.Width), float(e.Height)},
            {float(s.X), float(s.Y), float(s.Width), float(s.Height)}, e.Attributes);
    if (!e.Text.empty()) DrawCaption(g, e, f);
}

void InvalidateElement(core::TSkinor& ui, const core::TGPImgRec& e) {
    RECT r = core::ElementRect(e);
    platform::Invalidate(ui.Wnd, &r);
}

}  // namespace

void RenderLayer(core::TSkinor& ui, int32_t index) {
    core::TGPImgRec* e = core::Element(ui, index);
    if (!e || !e->SourceImage) return;
    e->FrameCache.reset();
    e->FrameBitmap.reset();
    core::DropKeptFrames(*e);
    int f = FrameIndex(e->State, e->Checked);
    PaintFrame(*e, f);
    e->Kept.Current = int8_t(f);
    InvalidateElement(ui, *e);
}

void ShowState(core::TSkinor& ui, int32_t index) {
    core::TGPImgRec* e = core::Element(ui, index);
    if (!e || !e->SourceImage) return;
    core::KeptFrames& k = e->Kept;
    const int f = FrameIndex(e->State, e->Checked);
    if (k.Current < 0 || f < 0 || f > 7 || !e->FrameBitmap ||
        int64_t(e->Width) * int64_t(e->Height) > kKeepPixels) {
        RenderLayer(ui, index);
        return;
    }
    if (f != k.Current) {
        // The current frame is put aside: its cache alone when composition
        // made one, since the bitmap can be made again from it.
        size_t c = size_t(k.Current);
        if (e->FrameCache)
            k.Caches[c] = std::move(e->FrameCache);
        else
            k.Bitmaps[c] = std::move(e->FrameBitmap);
        e->FrameCache.reset();
        e->FrameBitmap.reset();
        size_t n = size_t(f);
        if (k.Caches[n]) {
            e->FrameBitmap = platform::BitmapFromFrameCache(k.Caches[n]);
            if (e->FrameBitmap) e->FrameCache = std::move(k.Caches[n]);
            k.Caches[n].reset();
        } else if (k.Bitmaps[n]) {
            e->FrameBitmap = std::move(k.Bitmaps[n]);
        }
        if (!e->FrameBitmap) PaintFrame(*e, f);
        k.Current = int8_t(f);
    } else {
        // Nothing to reuse: the state was set to the one shown.
        e->FrameCache.reset();
        e->FrameBitmap.reset();
        PaintFrame(*e, f);
    }
    InvalidateElement(ui, *e);
}

}  // namespace render
