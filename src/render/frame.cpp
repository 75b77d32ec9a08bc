// RenderLayer: picture piece, alpha attributes and caption of the part of one
// element the back buffer can show, and the frames it has shown kept for reuse.
#include "render/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "platform/diagnostics.h"
#include "render/canvas.h"
#include "render/geometry.h"
#include "render/kept.h"
#include "render/text_draw.h"

namespace render {
namespace {

// Rendered frames (the part the buffer shows) larger than this are not kept
// for reuse: such an element keeps only its current frame and renders again
// when its state changes.
constexpr int64_t kKeepPixels = int64_t(4) << 20;

bool Whole(double v) noexcept { return std::floor(v) == v && std::fabs(v) < 2147483647.0; }

int64_t Area(const RECT& r) noexcept {
    return ::IsRectEmpty(&r) ? 0 : (int64_t(r.right) - r.left) * (int64_t(r.bottom) - r.top);
}
bool Contains(const RECT& outer, const RECT& inner) noexcept {
    return ::IsRectEmpty(&inner) || (outer.left <= inner.left && outer.top <= inner.top &&
                            outer.right >= inner.right && outer.bottom >= inner.bottom);
}

// The frames hold what they were rendered for: a bitmap, or nothing to show.
// A bitmap that could not be made leaves them holding nothing.
bool Holds(const ElementFrames& fr) noexcept {
    return fr.FrameBitmap || ::IsRectEmpty(&fr.Covered);
}

// The piece `part` (frame coordinates, not empty) of frame index f, caption
// included, in a new bitmap of the piece's size. The world transform puts the
// frame's origin at (-part.left, -part.top) and the whole frame is drawn:
// GDI+ maps every surface pixel through the same destination rectangle and
// computes only the pixels on the surface, so each pixel is the one a draw of
// the whole frame gives there, and a piece costs what its own pixels cost.
// (Frame coordinates beyond 2^24 are not exact in GDI+'s floats.)
platform::Bitmap PaintPiece(const core::TGPImgRec& e, int f, const RECT& part) {
    platform::Bitmap piece =
        platform::CreateBlankBitmap(part.right - part.left, part.bottom - part.top);
    if (!piece) return piece;
    const platform::Picture& picture = *e.SourceImage;
    SourceRect s = FrameSource(e.SizeMode, e.Kind, e.SrcLeft, e.SrcTop, e.Width, e.Height, f,
                               picture.Width(), picture.Height());
    // A piece shown at its own size through the identity matrix is a copy of
    // the picture's pixels wherever they are opaque or fully transparent; the
    // copy skips GDI+'s resampling, which costs as much as a bicubic stretch.
    bool oneToOne = e.Alpha == 1.0f && s.Width == double(e.Width) &&
                    s.Height == double(e.Height) && Whole(s.X) && Whole(s.Y);
    const double sx = s.X + part.left, sy = s.Y + part.top;
    bool copied = oneToOne && Whole(sx) && Whole(sy) &&
                  platform::CopyPieceExactly(piece, picture, int32_t(sx), int32_t(sy));
    if (copied && e.Text.empty()) return piece;
    platform::Graphics g = platform::GraphicsOnBitmap(piece);
    platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
    platform::TranslateTransform(g, -float(part.left), -float(part.top));
    if (!copied)
        platform::DrawImageRectRect(
            g, picture, {0.0f, 0.0f, float(e.Width), float(e.Height)},
            {float(s.X), float(s.Y), float(s.Width), float(s.Height)}, e.Attributes);
    if (!e.Text.empty()) DrawCaption(g, e, f);
    return piece;
}

void DropKept(ElementFrames& fr) noexcept {
    for (size_t i = 0; i < fr.KeptCaches.size(); ++i) DropKeptSlot(fr, i);
}

// Copies the rows of `r` (frame coordinates, within both parts) from the
// pixels `from`, which hold the part `fromPart`, into `to`, which holds `toPart`.
void CopyPart(const platform::PixelBlock& to, const RECT& toPart, const platform::PixelBlock& from,
              const RECT& fromPart, const RECT& r) noexcept {
    const size_t width = size_t(r.right - r.left);
    for (LONG y = r.top; y < r.bottom; ++y)
        std::memcpy(to.data() + size_t(y - toPart.top) * size_t(to.Width()) + size_t(r.left - toPart.left),
                    from.data() + size_t(y - fromPart.top) * size_t(from.Width()) +
                        size_t(r.left - fromPart.left),
                    width * 4);
}

// Makes FrameBitmap hold the part `need` of frame index f. GDI+ draws each
// piece into a bitmap of its own, whose pixels go into the frame's block.
// The pixels of `old`, which holds `oldPart` of the same frame of the same
// look, are copied where the parts meet, and only the bands of `need` around
// them are painted.
void PaintFrame(const core::TGPImgRec& e, ElementFrames& fr, int f, const RECT& need,
                platform::PixelBitmap old = {}, const RECT& oldPart = {}) {
    fr.FrameCache.reset();
    fr.FrameBitmap.reset();
    fr.Covered = need;
    fr.Width = e.Width;
    fr.Height = e.Height;
    fr.Captioned = !e.Text.empty();
    if (::IsRectEmpty(&need)) return;
    platform::PixelBlock block =
        platform::PixelBlock::Allocate(need.right - need.left, need.bottom - need.top);
    if (!block) return;
    auto paint = [&](const RECT& part) {
        return platform::CopyIntoBlock(block, part.left - need.left, part.top - need.top,
                                       PaintPiece(e, f, part));
    };
    RECT keep{};
    bool whole = false;
    if (old && ::IntersectRect(&keep, &need, &oldPart)) {
        CopyPart(block, need, old.Pixels(), oldPart, keep);
        old.reset();
        const RECT bands[4] = {{need.left, need.top, need.right, keep.top},
                               {need.left, keep.bottom, need.right, need.bottom},
                               {need.left, keep.top, keep.left, keep.bottom},
                               {keep.right, keep.top, need.right, keep.bottom}};
        whole = true;
        for (const RECT& band : bands)
            if (whole && !::IsRectEmpty(&band)) whole = paint(band);
    }
    old.reset();
    if (!whole) whole = paint(need);
    if (whole) fr.FrameBitmap = platform::PixelBitmap::Over(std::move(block));
}

// A caption set on a frame drawn without one, nothing else about the frame
// changed, is drawn onto that frame in place: the picture piece under it is
// the one a new render would draw, and the caption is drawn over it the same
// way. False when the frame is not such a frame.
bool CaptionOnto(const core::TGPImgRec& e, ElementFrames& fr, int f, const RECT& need) {
    if (fr.Piece != e.PieceStamp || fr.Current != f || fr.Captioned || !fr.FrameBitmap ||
        !::EqualRect(&fr.Covered, &need) || fr.Width != e.Width || fr.Height != e.Height)
        return false;
    platform::Graphics g;
    if (!e.Text.empty() && !(g = platform::GraphicsOnBitmap(fr.FrameBitmap))) return false;
    // The frames kept for other states are of the look before.
    DropKept(fr);
    fr.FrameCache.reset();
    if (g) {
        // Marked first: a caption drawn halfway is never drawn over again.
        fr.Captioned = true;
        platform::SetInterpolationMode(g, platform::kInterpolationHighQualityBicubic);
        platform::TranslateTransform(g, -float(need.left), -float(need.top));
        DrawCaption(g, e, f);
    }
    fr.Look = e.LookStamp;
    return true;
}

// The current frame made to hold `need` as well, when it does not yet.
void Extend(const core::TGPImgRec& e, ElementFrames& fr, const RECT& need) {
    if (Holds(fr) && Contains(fr.Covered, need)) return;
    const RECT oldPart = fr.Covered;
    PaintFrame(e, fr, fr.Current, need, std::move(fr.FrameBitmap), oldPart);
}

// Without memory for the current frame, every kept frame of the process is
// given up and the frame drawn once more. A frame that still cannot be made is
// reported and fails the call: an element without its current frame would
// show nothing without a word.
void Remedy(const core::TGPImgRec& e, ElementFrames& fr, int f, const RECT& need) {
    if (Holds(fr)) return;
    DropEveryKeptFrame();
    PaintFrame(e, fr, f, need);
    if (Holds(fr)) return;
    platform::Diagnose("no memory for a %d x %d frame", int(need.right - need.left),
                       int(need.bottom - need.top));
    throw std::bad_alloc();
}

void PaintCurrentFrame(const core::TGPImgRec& e, ElementFrames& fr, int f, const RECT& need) {
    try {
        PaintFrame(e, fr, f, need);
    } catch (const std::bad_alloc&) {
        fr.FrameBitmap.reset();
    }
    Remedy(e, fr, f, need);
}

void ExtendCurrentFrame(const core::TGPImgRec& e, ElementFrames& fr, const RECT& need) {
    try {
        Extend(e, fr, need);
    } catch (const std::bad_alloc&) {
        fr.FrameBitmap.reset();
    }
    Remedy(e, fr, fr.Current, need);
}

void DropAll(ElementFrames& fr) noexcept {
    fr.FrameCache.reset();
    fr.FrameBitmap.reset();
    DropKept(fr);
    fr.Covered = RECT{};
    fr.Width = fr.Height = 0;
    fr.Look = fr.Piece = 0;
    fr.Current = -1;
    fr.Captioned = false;
}

ElementFrames& EnsureFrames(core::TSkinor& ui, int32_t index) {
    Canvas& c = CanvasOf(ui);
    if (index == core::kBackgroundIndex) return c.Background;
    if (c.Layers.size() <= size_t(index)) c.Layers.resize(size_t(index) + 1);
    return c.Layers[size_t(index)];
}

// The frame shown is put aside (with its cache, its bitmap parked in it,
// when composition made one) and frame f comes back from where it was kept,
// made to hold `need`, or is drawn. Coming back makes nothing: the bitmap,
// the pixels and the cache are the ones put aside.
void SwapFrame(const core::TGPImgRec& e, ElementFrames& fr, int f, const RECT& need) {
    size_t c = size_t(fr.Current);
    if (fr.FrameCache) {
        platform::ParkBitmap(fr.FrameCache, std::move(fr.FrameBitmap));
        fr.KeptCaches[c] = std::move(fr.FrameCache);
    } else {
        fr.KeptBitmaps[c] = std::move(fr.FrameBitmap);
    }
    fr.KeptCovered[c] = fr.Covered;
    NoteKept(fr, c);
    fr.FrameCache.reset();
    fr.FrameBitmap.reset();
    size_t n = size_t(f);
    NoteUnkept(fr, n);
    if (fr.KeptCaches[n]) {
        fr.FrameBitmap = platform::UnparkBitmap(fr.KeptCaches[n]);
        fr.FrameCache = std::move(fr.KeptCaches[n]);
    } else if (fr.KeptBitmaps[n]) {
        fr.FrameBitmap = std::move(fr.KeptBitmaps[n]);
    }
    fr.Covered = fr.KeptCovered[n];
    fr.KeptCovered[n] = RECT{};
    fr.Current = int8_t(f);
    if (fr.FrameBitmap)
        ExtendCurrentFrame(e, fr, need);
    else
        PaintCurrentFrame(e, fr, f, need);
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

RECT ShownPart(const core::TSkinor& ui, const core::TGPImgRec& e) noexcept {
    const Canvas& c = CanvasOf(ui);
    int64_t w = 0, h = 0;
    if (c.BackBufferMade) {
        // A buffer without pixels shows nothing.
        if (c.BackPixels) w = c.BufWidth, h = c.BufHeight;
    } else if (RECT r{}; ui.Wnd && ::GetWindowRect(ui.Wnd, &r)) {
        // The buffer the window will get (RebuildBackBuffer).
        w = int64_t(r.right) - r.left;
        h = int64_t(r.bottom) - r.top;
    }
    int64_t x0 = std::max<int64_t>(0, e.Left), y0 = std::max<int64_t>(0, e.Top);
    int64_t x1 = std::min<int64_t>(w, int64_t(e.Left) + std::max<int32_t>(0, e.Width));
    int64_t y1 = std::min<int64_t>(h, int64_t(e.Top) + std::max<int32_t>(0, e.Height));
    if (x0 >= x1 || y0 >= y1) return RECT{};
    return RECT{LONG(x0 - e.Left), LONG(y0 - e.Top), LONG(x1 - e.Left), LONG(y1 - e.Top)};
}

void RenderLayer(core::TSkinor& ui, int32_t index) {
    const core::TGPImgRec* e = core::Element(ui, index);
    if (!e) return;
    ElementFrames& fr = EnsureFrames(ui, index);
    if (!e->SourceImage) {
        DropAll(fr);
        return;
    }
    const int f = FrameIndex(e->State, e->Checked);
    const RECT need = ShownPart(ui, *e);
    if (fr.Look != e->LookStamp || fr.Current < 0 || !Holds(fr)) {
        if (fr.Current >= 0 && CaptionOnto(*e, fr, f, need)) return;
        DropAll(fr);
        PaintCurrentFrame(*e, fr, f, need);
        fr.Current = int8_t(f);
        fr.Look = e->LookStamp;
        fr.Piece = e->PieceStamp;
        return;
    }
    if (f == fr.Current) {
        ExtendCurrentFrame(*e, fr, need);
        return;
    }
    if (f < 0 || f > 7 || Area(fr.Covered) > kKeepPixels) {
        fr.Current = -1;
        PaintCurrentFrame(*e, fr, f, need);
        fr.Current = int8_t(f);
        return;
    }
    SwapFrame(*e, fr, f, need);
}

void RenderShown(core::TSkinor& ui, int32_t index) {
    const core::TGPImgRec* e = core::Element(ui, index);
    ElementFrames* fr = FramesOf(ui, index);
    if (!e || !fr || !e->SourceImage || fr->Look != e->LookStamp || fr->Current < 0) return;
    ExtendCurrentFrame(*e, *fr, ShownPart(ui, *e));
}

bool FramePixel(core::TSkinor& ui, int32_t index, int32_t x, int32_t y, uint32_t* argb) noexcept {
    const core::TGPImgRec* e = core::Element(ui, index);
    const ElementFrames* fr = FramesOf(ui, index);
    if (!e || !fr || fr->Current < 0 || !Holds(*fr) || x < 0 || y < 0 || x >= fr->Width ||
        y >= fr->Height)
        return false;
    const RECT& c = fr->Covered;
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
        const int32_t cx = x - c.left, cy = y - c.top;
        const platform::PixelBlock& px = fr->FrameBitmap.Pixels();
        if (!px || cx >= px.Width() || cy >= px.Height()) return false;
        *argb = px[size_t(cy) * size_t(px.Width()) + size_t(cx)];
        return true;
    }
    if (!e->SourceImage) return false;
    try {
        return platform::ReadPixel(PaintPiece(*e, fr->Current, RECT{x, y, x + 1, y + 1}), 0, 0,
                                   argb);
    } catch (...) {
        return false;  // no memory for the caption's text
    }
}

}  // namespace render
